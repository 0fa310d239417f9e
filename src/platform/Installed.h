#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

// The instance of a service that the application's services own, reachable by the service's
// `shared()` while this object lives, and no longer once it is gone. The owner keeps one per
// service it shares; nothing else makes or sets one. Installed and removed on the GUI thread.
template <typename Service>
class Installed {
public:
    explicit Installed(Service& instance)
        : Installed([&instance]() -> Service& { return instance; })
    {
    }
    // For a service made by its first user.
    explicit Installed(std::function<Service&()> lookUp)
        : m_lookUp(std::move(lookUp))
    {
        if (slot())
            qFatal("A second instance of a shared service was installed");
        slot() = &m_lookUp;
    }
    ~Installed() { slot() = nullptr; }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    static Service& get()
    {
        if (!slot())
            qFatal("A shared service was used while the application's services did not exist");
        return (*slot())();
    }

private:
    static std::function<Service&()>*& slot()
    {
        static std::function<Service&()>* lookUp = nullptr;
        return lookUp;
    }

    std::function<Service&()> m_lookUp;
};
