/*
 * Serves the system locale's interface languages through one shared instance.
 */
#include "platform/PreferredLanguages.h"

#include <QLocale>

namespace {
class SystemPreferredLanguages final : public PreferredLanguages {
public:
    QStringList languages() const override { return QLocale::system().uiLanguages(); }
};
} // namespace

const PreferredLanguages& PreferredLanguages::system()
{
    // Built on first use and shared for the rest of the run.
    static const SystemPreferredLanguages languages;
    return languages;
}
