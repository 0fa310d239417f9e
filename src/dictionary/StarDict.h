#pragma once

#include <QUrl>

// The word-list dictionary: the address of its SQLite database, whose table "stardict" holds `Word`
// rows.
class StarDict {
public:
    explicit StarDict(QUrl databaseFileURL)
        : m_databaseFileURL(std::move(databaseFileURL))
    {
    }

    QUrl databaseFileURL() const { return m_databaseFileURL; }

private:
    QUrl m_databaseFileURL;
};
