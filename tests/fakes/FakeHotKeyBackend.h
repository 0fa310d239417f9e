#pragma once

#include "platform/HotKeyBackend.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

// Hot keys kept in a list: press() calls the handlers of the living ones for that combination;
// combinations in `takenByOthers` are refused as a held grab would be, and those of
// `keysTheKeyboardLacks` as keys the keyboard has not.
class FakeHotKeyBackend final : public HotKeyBackend {
public:
    struct Registration {
        uint16_t keyCode = 0;
        uint64_t modifierFlags = 0;
        std::function<void()> handler;
        bool alive = true;
    };

    HotKeyRegistration registerHotKey(uint16_t keyCode, uint64_t modifierFlags) override
    {
        if (keysTheKeyboardLacks.count(keyCode))
            return {};
        if (takenByOthers.count({keyCode, modifierFlags}))
            return {nullptr, true};
        auto registration = std::make_shared<Registration>();
        registration->keyCode = keyCode;
        registration->modifierFlags = modifierFlags;
        registrations.push_back(registration);
        return {std::make_unique<Key>(registration), false};
    }

    void press(uint16_t keyCode, uint64_t modifierFlags) const
    {
        for (const auto& registration : registrations) {
            if (registration->alive && registration->keyCode == keyCode && registration->modifierFlags == modifierFlags
                && registration->handler)
                registration->handler();
        }
    }

    int aliveCount() const
    {
        int count = 0;
        for (const auto& registration : registrations)
            count += registration->alive ? 1 : 0;
        return count;
    }

    std::set<std::pair<uint16_t, uint64_t>> takenByOthers;
    std::set<uint16_t> keysTheKeyboardLacks{65535}; // a shortcut without a key
    std::vector<std::shared_ptr<Registration>> registrations;

private:
    class Key final : public HotKey {
    public:
        explicit Key(std::shared_ptr<Registration> registration)
            : m_registration(std::move(registration))
        {
        }
        ~Key() override { m_registration->alive = false; }
        void setKeyDownHandler(std::function<void()> handler) override { m_registration->handler = std::move(handler); }

    private:
        std::shared_ptr<Registration> m_registration;
    };
};
