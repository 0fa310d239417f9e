#pragma once

#include "base/BuildInfo.h"

#include <QString>
#include <QStringList>

// One captured selection and a little of its context. Field names follow the stored record.
struct SelectedTextContext {
    QString Text;
    QString BundleID;
    QString WebPageURL;    // never filled
    QStringList URLs;      // distinct links found in Text, in no defined order
    QString Address;       // the last postal address found in Text
    bool Editable = false; // never filled
    QString SelfBundleID = BuildInfo::applicationId();

    bool operator==(const SelectedTextContext&) const = default;

    // The value every capture starts from, made once.
    static const SelectedTextContext& defaultValue();
};
