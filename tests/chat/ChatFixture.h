#pragma once

#include "support/QtPrinters.h" // before any test code prints a QString

#include "ai/ResponseMessage.h"
#include "ai/ServiceFixture.h"
#include "ai/network/OpenAIPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

// A chat conversation against the fake service: reports are recorded as text lines, plug-in tools are
// small shell scripts in a temporary folder.
class ChatFixture : public ServiceFixture {
protected:
    // One report as "index role status new|add [text]".
    static QString describe(int index, const ResponseMessage& message)
    {
        return QStringLiteral("%1 %2 %3 %4 [%5]")
            .arg(index)
            .arg(ResponseMessage::text(message.role()), ResponseMessage::text(message.status()),
                 message.isNew() ? QStringLiteral("new") : QStringLiteral("add"), message.message());
    }

    UpdateCallback recorder()
    {
        return [this](int index, const ResponseMessage& message) {
            QMutexLocker lock(&m_mutex);
            m_reports.append(describe(index, message));
            reportedOnGuiThread = reportedOnGuiThread || QThread::currentThread() == qApp->thread();
        };
    }

    QStringList reports() const
    {
        QMutexLocker lock(&m_mutex);
        return m_reports;
    }

    // To the fixture's service, or to the one on `port`.
    OpenAIPrompt prompt(const QString& promptTemplate = QStringLiteral("{selected.text}"),
                        const std::optional<QList<FunctionDefinition>>& tools = std::nullopt,
                        std::optional<quint16> port = std::nullopt)
    {
        ServiceEnvironment env = environment();
        if (port)
            env.port = *port;
        OpenAIPrompt value(promptTemplate, QStringLiteral("gpt-4o"), env);
        value.tools = tools;
        value.query = OpenAIPrompt::makeQuery(tools, QStringLiteral("gpt-4o"), env.instructions);
        return value;
    }

    // A plug-in tool whose command is a script of `commands` in the plug-in folder.
    FunctionDefinition plugin(const QString& name, const QByteArray& commands)
    {
        const QString path = plugins.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + commands);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FunctionDefinition definition;
        definition.name = name;
        definition.description = QStringLiteral("A plug-in tool");
        definition.parameters = QStringLiteral(R"({"type":"object","properties":{"text":{"type":"string"}}})");
        definition.command = QStringList{name};
        definition.workdir = plugins.path();
        return definition;
    }

    // Chunks of a streamed answer in the service's form.
    static QByteArray chunk(const QJsonObject& delta, const QJsonValue& finishReason = QJsonValue::Null)
    {
        const QJsonObject body{
            {"object", "chat.completion.chunk"},
            {"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", delta}, {"finish_reason", finishReason}}}}};
        return "data: " + QJsonDocument(body).toJson(QJsonDocument::Compact) + "\n\n";
    }
    static QByteArray callOpening(int index, const QString& id, const QString& name, const QString& arguments)
    {
        return chunk({{"tool_calls",
                       QJsonArray{QJsonObject{{"index", index},
                                              {"id", id},
                                              {"type", "function"},
                                              {"function", QJsonObject{{"name", name}, {"arguments", arguments}}}}}}});
    }
    static QByteArray callArguments(int index, const QString& arguments)
    {
        return chunk(
            {{"tool_calls",
              QJsonArray{QJsonObject{{"index", index}, {"function", QJsonObject{{"arguments", arguments}}}}}}});
    }
    // A round that only calls tools: the role, the given pieces, the "tool_calls" finish, [DONE].
    static FakeOpenAIServer::Answer toolRound(QList<QByteArray> pieces)
    {
        pieces.prepend(FakeOpenAIServer::roleEvent());
        pieces.append(chunk(QJsonObject(), "tool_calls"));
        pieces.append(FakeOpenAIServer::doneEvent());
        return FakeOpenAIServer::streamedAnswer(pieces);
    }

    // The messages of the `n`-th request, without the instructions.
    QJsonArray sentMessages(int n) const
    {
        QJsonArray messages = server.requests().at(n).json()["messages"].toArray();
        messages.removeFirst();
        return messages;
    }

    QTemporaryDir plugins;
    bool reportedOnGuiThread = false;

private:
    mutable QMutex m_mutex;
    QStringList m_reports;
};

// A translation of the keys that are texts themselves, installed while it lives; the program's own
// table gives the others.
class StringTable : public QTranslator {
public:
    StringTable() { QCoreApplication::installTranslator(this); }
    ~StringTable() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* key, const char*, int) const override
    {
        static const QHash<QByteArray, QString> texts{
            {"Waiting", "Waiting…"},
            {"error_exception", "Error: %1"},
            {"Too much rounds, please start a new chat", "Too many rounds, please start a new chat"}};
        return texts.value(key);
    }
};
