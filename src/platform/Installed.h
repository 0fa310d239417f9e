#pragma once

#include <QtGlobal>

// The one real implementation of a platform interface, installed by the application at start-up.
// Shared service instances take theirs from here; tests build their services with fakes instead.
template <typename Interface>
class Installed {
public:
    static void set(Interface& implementation) { slot() = &implementation; }

    static Interface& get()
    {
        if (!slot())
            qFatal("A platform interface was used before the application installed its implementation");
        return *slot();
    }

private:
    static Interface*& slot()
    {
        static Interface* implementation = nullptr;
        return implementation;
    }
};
