#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address of a web search: the search template with the selected text in place of every
// "{selected.text}". The text goes in as a query component, fully percent-encoded, so "&", "#", "+"
// and blanks in it stay part of the search. None when the filled template is no address.
std::optional<QUrl> webSearchAddress(const QString& searchTemplate, const QString& selectedText);

// Whether the search template's address is shown in the web-search pop-up rather than handed to the
// desktop: its scheme is written exactly "http" or "https".
bool opensInWebSearchPopup(const QString& searchTemplate);
