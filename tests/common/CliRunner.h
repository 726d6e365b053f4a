/*
 * Helpers that run the command-line tool as a child process and read its JSON answer. runCli
 * builds the environment, starts the program named by TIDEWREN_CLI and waits for it; CliResult
 * then parses standard output and screens standard error. A run that times out or crashes reports
 * exit code -1.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Runs tidewren-cli (path from TIDEWREN_CLI) on a data directory.
struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Wrapping the output in brackets turns a single JSON value of any kind into a one-element
    // array; empty output gives an empty array.
    [[nodiscard]] QJsonDocument json() const { return QJsonDocument::fromJson("[" + out + "]"); }
    [[nodiscard]] QJsonValue value() const { return json().array().at(0); }
    // Only the tool's own lines on stderr: no Qt warning reaches the user.
    [[nodiscard]] bool stderrIsOwn() const
    {
        for (const QByteArray& line : err.split('\n'))
            if (!line.isEmpty() && !line.startsWith("alert: ") && !line.startsWith("open: ") &&
                !line.startsWith("error: "))
                return false;
        return true;
    }
};

inline CliResult runCli(const QString& dataDir, const QStringList& args,
                        const QProcessEnvironment& extra = QProcessEnvironment())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIDEWREN_DATA_DIR"), dataDir);
    // These entries go in last, so they override both the system environment and the data
    // directory set above.
    for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.start(env.value(QStringLiteral("TIDEWREN_CLI")), args);
    CliResult r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
