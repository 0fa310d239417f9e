#pragma once

#include <QString>

// The key as a message may show it: its first and last four characters around "…" when the key is
// long enough to keep at least twelve hidden, else "…" alone.
QString maskedKey(const QString& key);

// `text` with every occurrence of `key` masked, as it stands and as JSON writes it inside a string.
// A key of fewer than eight characters is left alone: it guards nothing worth hiding, and it is often a
// placeholder word ("ollama", "none") that the service's own words hold too.
QString withKeyMasked(QString text, const QString& key);
