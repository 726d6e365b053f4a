// Puts screenshots side by side, scaled, with a caption under each: one
// picture per screen for the README.
//   montage OUT.png SCALE CAPTION=IN.png [CAPTION=IN.png ...]
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: montage OUT.png SCALE CAPTION=IN.png...\n");
        return 2;
    }
    const double scale = QString::fromLocal8Bit(argv[2]).toDouble();
    if (scale <= 0 || scale > 1) {
        std::fprintf(stderr, "montage: SCALE is a number in (0, 1]\n");
        return 2;
    }
    QList<QPair<QString, QImage>> shots;
    for (int i = 3; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        QImage image(arg.mid(eq + 1));
        // Without '=' eq is -1, so mid(0) tries the whole argument as a file; the eq test rejects
        // it either way.
        if (eq < 0 || image.isNull()) {
            std::fprintf(stderr, "montage: cannot read %s\n", argv[i]);
            return 1;
        }
        // The caption is everything before the first '=', so a path may itself contain '='; each
        // side is multiplied by the scale and rounded.
        shots.append({arg.left(eq), image.scaled(image.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation)});
    }
    const int gap = 12, caption = 22;
    // The width holds a gap before each shot and one after the last; the height is the tallest
    // scaled shot, and shorter ones sit at the top.
    int width = gap, height = 0;
    for (const auto& s : shots) {
        width += s.second.width() + gap;
        height = std::max(height, s.second.height());
    }
    QImage out(width, height + caption + 2 * gap, QImage::Format_RGB32);
    out.fill(QColor(0xF2, 0xF4, 0xF5));
    QPainter p(&out);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    int x = gap;
    for (const auto& s : shots) {
        p.drawImage(x, gap, s.second);
        p.setPen(QColor(0xC0, 0xC6, 0xCA));
        // The frame lies one pixel outside the shot on every side.
        p.drawRect(x - 1, gap - 1, s.second.width() + 1, s.second.height() + 1);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRect(x, gap + height + 4, s.second.width(), caption), Qt::AlignHCenter | Qt::AlignTop, s.first);
        x += s.second.width() + gap;
    }
    p.end();
    if (!out.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "montage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
