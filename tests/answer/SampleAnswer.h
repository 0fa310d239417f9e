/*
 * Builds one Markdown answer by appending whole sections to a single growing string until it is
 * long enough. Each section uses the same blocks and differs only in its number. The only input is
 * the target length, so callers get the same text for the same length.
 */
#pragma once

#include <QString>

// A long Markdown answer of the kind the service writes: headings, paragraphs, lists, code, tables,
// quotes, repeated in sections until it reaches `minimumLength` characters.
inline QString sampleMarkdownAnswer(qsizetype minimumLength)
{
    QString answer;
    // The length is checked only before each section starts, so the result overshoots
    // `minimumLength` by up to one section; a `minimumLength` of zero or less returns an empty
    // string.
    for (int section = 1; answer.size() < minimumLength; ++section) {
        // The number appears in the heading and in the first paragraph, so repeated sections are
        // not identical text.
        const QString n = QString::number(section);
        answer += QStringLiteral("## Section ") + n + QStringLiteral(": what the text says\n\n");
        answer += QStringLiteral("The passage argues that **clear writing** comes from clear thinking, and that "
                                 "*short sentences* help the reader keep the thread. It gives ")
            + n + QStringLiteral(" examples and one ~~weak~~ counter-example, with a link to www.example.com.\n\n");
        answer += QStringLiteral("- First point: state the claim early.\n- Second point: support it with `evidence`.\n"
                                 "- Third point: end with what the reader should do.\n\n");
        answer += QStringLiteral(
            "1. Read the draft aloud.\n2. Cut every word that adds nothing.\n3. Check the facts.\n\n");
        answer += QStringLiteral(
            "```python\ndef summarize(text):\n    words = text.split()\n    return \" \".join(words[:50])\n```\n\n");
        answer += QStringLiteral(
            "| Step | Time | Result |\n|------|-----:|--------|\n| Draft | 20 min | rough |\n| Edit | 10 min | clear |\n\n");
        answer += QStringLiteral("> Writing is thinking on paper.\n\n");
        answer += QStringLiteral("- [x] Outline done\n- [ ] Second pass\n\n");
    }
    return answer;
}
