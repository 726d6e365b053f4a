/*
 * A test HTTP client that answers from a function and delivers the answer on a later event-loop
 * turn, as a real transfer would. send records the request, computes the answer at once with the
 * answer function current at that moment, logs it, and queues the completion. setAnswer therefore
 * affects only later sends.
 */
#pragma once

#include "platform/HttpClient.h"

#include <QPointer>
#include <QTimer>

// Answers from a function of the request, later on the event loop, and
// records every request made.
class RecordingHttpClient : public tw::HttpClient {
    Q_OBJECT
public:
    using Answer = std::function<tw::HttpResponse(const tw::HttpRequest&)>;
    explicit RecordingHttpClient(Answer answer = {}) : m_answer(std::move(answer)) {}

    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    [[nodiscard]] const QList<tw::HttpRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // The body bytes that came back for every request so far.
    [[nodiscard]] qint64 bytesReceived() const
    {
        qint64 total = 0;
        for (const tw::HttpLogEntry& e : log()) total += e.bytes;
        return total;
    }
    [[nodiscard]] QList<QByteArray> urls() const
    {
        QList<QByteArray> out;
        for (const auto& r : m_requests) out << r.url.toEncoded();
        return out;
    }

protected:
    void send(const tw::HttpRequest& request, QObject* context, Completion done) override
    {
        m_requests << request;
        QPointer<QObject> guard(context);
        const bool guarded = context != nullptr;
        // Without an answer function, every request gets the 404 response from notFound.
        const tw::HttpResponse response = m_answer ? m_answer(request) : notFound();
        tw::HttpLogEntry entry{request.url, request.url, {}};
        entry.status = response.status;
        // The body size counts as both bytes and wire bytes; bytesReceived sums the bytes.
        entry.bytes = entry.wireBytes = response.body.size();
        entry.failure = response.failure;
        appendLog(entry);
        // The log entry is already written even when the completion is dropped here: a destroyed
        // context or an empty completion skips the call.
        QTimer::singleShot(0, this, [guard, guarded, done, response] {
            if ((guarded && !guard) || !done) return;
            done(response);
        });
    }

public:
    static tw::HttpResponse ok(const QByteArray& body, int status = 200)
    {
        tw::HttpResponse r;
        r.status = status;
        r.body = body;
        // A status outside 200 to 299, such as 404, also marks the response as an HTTP status
        // failure.
        if (status < 200 || status >= 300) r.failure = tw::FetchFailure::HttpStatus;
        return r;
    }
    static tw::HttpResponse notFound() { return ok("not found", 404); }
    static tw::HttpResponse transportError()
    {
        tw::HttpResponse r;
        r.error = QStringLiteral("Connection refused");
        r.failure = tw::FetchFailure::NoConnection;
        return r;
    }

private:
    Answer m_answer;
    QList<tw::HttpRequest> m_requests;
};
