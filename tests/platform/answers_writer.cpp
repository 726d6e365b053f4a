// Keeps answers in a loop until killed: each body is 400 KB of one repeated
// counter, so a half-written answer would show.
#include "platform/AnswerCache.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    tw::AnswerCache cache(QString::fromLocal8Bit(argv[1]));
    for (int i = 1;; ++i) {
        tw::KeptAnswer a;
        a.body = QByteArray::number(i).rightJustified(8, '0').repeated(50 * 1024);
        a.etag = QByteArray::number(i);
        a.fetchedAt = QDateTime::currentDateTimeUtc();
        if (!cache.store(QStringLiteral("https://svc.gov/big"), a)) return 1;
        std::fputs("written\n", stdout);
        std::fflush(stdout);
    }
}
