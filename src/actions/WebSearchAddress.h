#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address of a web search: the search template with the selected text in place of every
// "{selected.text}". The text goes in as a query component, fully percent-encoded, so "&", "#", "+"
// and blanks in it stay part of the search. None when the filled template is no address.
std::optional<QUrl> webSearchAddress(const QString& searchTemplate, const QString& selectedText);

// Whether the address is shown in the web-search pop-up ("http" and "https") rather than handed to
// the desktop.
bool opensInWebSearchPopup(const QUrl& address);
