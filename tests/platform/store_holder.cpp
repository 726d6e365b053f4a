// Opens the embedded store, writes one installation value and keeps the store
// open until killed: what a process that dies without closing it leaves.
#include "platform/EmbeddedBackend.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    tw::EmbeddedBackend store(QString::fromLocal8Bit(argv[1]));
    if (!store.open()) return 1;
    store.setInstallationValue(QStringLiteral("opensKZD1"), 8);
    store.saveInstallationEventually();
    std::fputs("open\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}
