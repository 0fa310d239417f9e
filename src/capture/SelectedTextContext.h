#pragma once

#include "platform/BuildInfo.h"
#include "platform/SelectionReader.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

// One captured selection and a little of its context. Field names follow the stored record.
struct SelectedTextContext {
    QString Text;
    QString BundleID;
    QString WebPageURL; // never filled
    QStringList URLs;   // distinct links found in Text, in no defined order
    QString Address;    // the last postal address found in Text
    bool Editable = false; // never filled
    QString SelfBundleID = BuildInfo::selfBundleID();

    bool operator==(const SelectedTextContext&) const = default;

    // The value every capture starts from, made once.
    static const SelectedTextContext& defaultValue();

    // The selection of the application that holds the focus (SelectionCapture::shared()); none
    // when the capture is refused or abandoned. Runs off the GUI thread.
    static QFuture<std::optional<SelectedTextContext>> capture(std::optional<bool> selectedTextHint,
                                                               SelectionTrigger trigger);

    // The application identity of the application that holds the focus, or empty text.
    static QString frontmostBundleIdentifier();
};
