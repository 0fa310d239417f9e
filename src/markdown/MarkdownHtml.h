#pragma once

#include <QString>

// Renders answer Markdown (CommonMark with the autolink, strikethrough, tagfilter, tasklist and table
// extensions) to the HTML subset QTextBrowser shows. Raw HTML in the source is shown as the text it is
// (a block of it as a paragraph that keeps its lines), unsafe link targets are emptied and images are
// reduced to their alternative text, so nothing in an answer can run, fetch or read anything.
QString markdownToHtml(const QString& markdown);
