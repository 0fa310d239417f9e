#pragma once

#include "platform/PreferredLanguages.h"

// A preferred-language list that the test sets.
class FakePreferredLanguages final : public PreferredLanguages {
public:
    explicit FakePreferredLanguages(QStringList languages = {})
        : list(std::move(languages))
    {
    }
    QStringList languages() const override { return list; }

    QStringList list;
};
