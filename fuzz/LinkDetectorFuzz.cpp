// Links and addresses found in any text are distinct spans taken from it as they are.
#include "FuzzCheck.h"

#include "capture/LinkDetector.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const DetectedData detected = detectLinksAndAddress(text);
    QSet<QString> seen;
    for (const QString& link : detected.links) {
        FUZZ_CHECK(!link.isEmpty() && text.contains(link));
        FUZZ_CHECK(!seen.contains(link));
        seen.insert(link);
    }
    FUZZ_CHECK(text.contains(detected.address));
    return 0;
}
