#pragma once

#include <QString>
#include <QStringList>

// Links and postal addresses in a text, each taken verbatim from it.
struct DetectedData {
    QStringList links; // distinct, in order of first appearance
    QString address;   // the last postal address, or empty
};

DetectedData detectLinksAndAddress(const QString& text);
