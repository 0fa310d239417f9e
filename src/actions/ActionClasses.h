#pragma once

#include "actions/LLMAction.h"
#include "actions/PluginManifest.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// The action classes. Their behaviours (what a click does) are supplied to the catalogue as
// `ActionBehaviours`; here they are the state a behaviour is bound to, or decodable descriptions.

// A web search through the address template of the setting "SearchURL".
class WebSearchAction {
public:
    explicit WebSearchAction(SettingsStore& settings)
        : m_settings(&settings)
    {
    }
    // Read when the action runs, so a changed setting is seen by an action already built.
    QString searchURL() const;

private:
    SettingsStore* m_settings;
};

// An AI action of one kind.
struct AiPromptAction {
    LLMAction action;
};

// The decodable descriptions. Those without fields read nothing, so they decode from any JSON value.
struct CopyAction {
    static std::optional<CopyAction> decode(const QJsonValue&) { return CopyAction{}; }
};

struct ReadAloudAction {
    static std::optional<ReadAloudAction> decode(const QJsonValue&) { return ReadAloudAction{}; }
};

struct CustomEditAction {
    static std::optional<CustomEditAction> decode(const QJsonValue&) { return CustomEditAction{}; }
};

struct OpenLinksAction {
    static std::optional<OpenLinksAction> decode(const QJsonValue&) { return OpenLinksAction{}; }
};

struct GotoAction {
    static std::optional<GotoAction> decode(const QJsonValue&) { return GotoAction{}; }
};

struct MapAction {}; // has no JSON form

struct URLAction {
    QString url;
    static std::optional<URLAction> decode(const QJsonValue& json);
};

struct ServiceAction {
    QString name;
    static std::optional<ServiceAction> decode(const QJsonValue& json);
};

struct KeycomboAction {
    QString keycombo;
    std::optional<QStringList> keycombos;
    std::optional<Supported> supported;
    static std::optional<KeycomboAction> decode(const QJsonValue& json);
};
