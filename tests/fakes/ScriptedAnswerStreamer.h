#pragma once

#include "answer/AnswerStreamer.h"

#include <QList>
#include <QString>

#include <memory>

// An AnswerStreamer whose requests the test answers by hand: it records each request and lets the
// test deliver pieces and the end to any of them, including requests already cancelled.
class ScriptedAnswerStreamer : public AnswerStreamer {
public:
    struct Request {
        QString promptTemplate;
        QString model;
        QString text;
        PieceHandler onPiece;
        EndHandler onEnd;
        std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);

        void send(const QString& piece) const { onPiece(piece); }
        void finish() const { onEnd(ChatTurn::Outcome::Completed, {}); }
        void fail(const QString& message) const { onEnd(ChatTurn::Outcome::Failed, message); }
        bool isCancelled() const { return *cancelled; }
    };

    std::unique_ptr<AnswerStream> stream(const QString& promptTemplate, const QString& model, const QString& text,
                                         PieceHandler onPiece, EndHandler onEnd) override
    {
        requests.append({promptTemplate, model, text, std::move(onPiece), std::move(onEnd)});
        return std::make_unique<Handle>(requests.last().cancelled);
    }

    QList<Request> requests;

private:
    class Handle : public AnswerStream {
    public:
        explicit Handle(std::shared_ptr<bool> flag)
            : m_flag(std::move(flag))
        {
        }
        void cancel() override { *m_flag = true; }

    private:
        std::shared_ptr<bool> m_flag;
    };
};
