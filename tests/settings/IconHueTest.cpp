/*
 * Checks that iconHueIndex maps each identifier to its expected index, that a separate probe
 * process gives the same indices, and that iconBackgroundColor turns an identifier into a pale
 * colour. The known table is used by both index tests.
 */
#include "settings/IconHue.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Expected values worked out apart from this code (FNV-1a 64 of the UTF-8 bytes, modulo 10).
const struct {
    QString identifier;
    int index;
} known[] = {
    {QString(), 7},
    {QStringLiteral("a"), 6},
    {QStringLiteral("quillmothai.copy"), 5},
    {QStringLiteral("quillmothai.websearch"), 2},
    {QStringLiteral("quillmothai.readaloud"), 9},
    {QStringLiteral("quillmothai.action.summarize"), 7},
    {QStringLiteral(u"quillmothai.action.translate(tolanguage: \"français\")"), 4},
    {QStringLiteral("quillmothai.action.custom(prompt: \"\")"), 4},
};

TEST(IconHueTest, IndexIsFnv1aOfTheUtf8BytesModuloTen)
{
    // The identifier is streamed so that a failure names the entry.
    for (const auto& k : known)
        EXPECT_EQ(iconHueIndex(k.identifier), k.index) << k.identifier.toStdString();
}

TEST(IconHueTest, AnotherProcessGivesTheSameIndices)
{
    QStringList arguments;
    QStringList expected;
    for (const auto& k : known) {
        arguments.append(k.identifier);
        expected.append(QString::number(iconHueIndex(k.identifier)));
    }
    QProcess probe;
    // ICON_HUE_PROBE names the probe program, which prints one index per argument; matching output
    // shows the index does not change between processes.
    probe.start(QStringLiteral(ICON_HUE_PROBE), arguments);
    ASSERT_TRUE(probe.waitForFinished(10000));
    ASSERT_EQ(probe.exitCode(), 0);
    // Empty parts are skipped so that the trailing newline adds no entry.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

TEST(IconHueTest, BackgroundIsThePaleHueOfTheIndex)
{
    // This identifier has index 5 in the table; its background is expected at hue 0.5, saturation
    // 0.7, value 0.9 and 20% alpha.
    const QColor background = iconBackgroundColor(QStringLiteral("quillmothai.copy"));
    EXPECT_NEAR(background.hsvHueF(), 0.5, 0.001);
    EXPECT_NEAR(background.hsvSaturationF(), 0.7, 0.001);
    EXPECT_NEAR(background.valueF(), 0.9, 0.001);
    EXPECT_NEAR(background.alphaF(), 0.2, 0.001);
}

} // namespace
