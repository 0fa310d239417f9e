/*
 * The system provider is a shared static whose start() drops its callback, so onPlace never runs.
 */
#include "platform/LocationProvider.h"

namespace {
class NoLocationProvider final : public LocationProvider {
public:
    void start(std::function<void(const QString&)>) override {}
};
} // namespace

LocationProvider& LocationProvider::system()
{
    static NoLocationProvider provider;
    return provider;
}
