#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

class OpenAIClient;

// The arguments of the image tool: the picture description the service composed.
struct Dalle3Prompt {
    QString prompt;

    // "prompt" must be text; other members are ignored.
    static std::optional<Dalle3Prompt> decode(const QJsonValue& json);
    bool operator==(const Dalle3Prompt&) const = default;
};

// The picture the image tool made: its address, or why there is none.
struct ImageAnswer {
    QString url;
    std::optional<QString> error;
};

// Asks the service's image endpoint for one picture of the prompt in the tool call's `arguments`,
// drawn by "dall-e-3", and gives the address of the first image of the answer. Blocks the calling
// thread, which must not be the GUI thread, until the answer has come; `client` serves that thread.
ImageAnswer generateImage(const QString& arguments, OpenAIClient& client);
