#pragma once

#include <QUrl>

// The maker's feedback page, opened by the menu's and the application menu's Feedback items.
inline QUrl feedbackPageURL()
{
    return QUrl(QStringLiteral("https://quillmoth.ai/feedback"));
}
