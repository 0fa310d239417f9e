// The bytes of a streamed chat answer, split into reads at places the input chooses (empty reads
// included), must give the same events as the whole stream read at once.
#include "FuzzCheck.h"

#include "ai/ChatStreamReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

QString describe(const ChatStreamEvent& event)
{
    const ChatStreamChunk& chunk = event.chunk;
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(int(event.kind))
        .arg(event.error)
        .arg(chunk.hasChoice)
        .arg(chunk.finishReason.value_or(QStringLiteral("<none>")))
        .arg(chunk.content.has_value())
        .arg(chunk.content.value_or(QString()));
}

QStringList read(const QByteArray& wire, const std::vector<size_t>& splits)
{
    ChatStreamReader reader;
    QStringList events;
    const auto collect = [&events](const ChatStreamEvent& event) { events.append(describe(event)); };
    size_t from = 0;
    for (const size_t split : splits) {
        reader.feed(QByteArrayView(wire).sliced(qsizetype(from), qsizetype(split - from)), collect);
        from = split;
    }
    reader.feed(QByteArrayView(wire).sliced(qsizetype(from)), collect);
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<size_t> splits(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (size_t& split : splits)
        split = input.ConsumeIntegral<size_t>();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QByteArray wire(bytes.data(), qsizetype(bytes.size()));
    for (size_t& split : splits)
        split %= size_t(wire.size()) + 1;
    std::sort(splits.begin(), splits.end()); // equal places make empty reads

    FUZZ_CHECK(read(wire, splits) == read(wire, {}));
    return 0;
}
