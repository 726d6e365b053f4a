// Writes the user-defaults file in a loop until killed; the kill test
// reopens the store after killing it at random moments.
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    tw::FileUserDefaults defaults(QString::fromLocal8Bit(argv[1]));
    for (int i = defaults.integerValue(QStringLiteral("counter")) + 1;; ++i) {
        QList<QStringList> table;
        for (int row = 0; row < 300; ++row)
            table << QStringList{QString::number(i), QStringLiteral("zone %1").arg(row)};
        defaults.setStringTable(QStringLiteral("table"), table);
        defaults.setInteger(QStringLiteral("counter"), i);
        if (!defaults.synchronize()) return 1;
        // One line per completed write, for the test that kills this.
        std::fputs("written\n", stdout);
        std::fflush(stdout);
    }
}
