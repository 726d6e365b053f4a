#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace tw {

// What both page rows share: a page count, the page shown, and the pages of
// the current row, dropped at every reset. Views rebuild their pages when
// `generation` changes.
class PageContainer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfPages READ numberOfPages NOTIFY reset)
    Q_PROPERTY(int generation READ generation NOTIFY reset)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    using QObject::QObject;

    [[nodiscard]] Q_INVOKABLE int indexBefore(int index) const { return index <= 0 ? -1 : index - 1; }
    [[nodiscard]] Q_INVOKABLE int indexAfter(int index) const { return index + 1 >= m_numberOfPages ? -1 : index + 1; }
    // The page object of `index`, made for the view that shows it.
    [[nodiscard]] Q_INVOKABLE virtual QObject* pageAt(int index) = 0;
    [[nodiscard]] int numberOfPages() const { return m_numberOfPages; }
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    // The page shown after a swipe came to rest on it.
    void setCurrentIndex(int index);

signals:
    void reset();
    void currentIndexChanged();

protected:
    // A row of `pages` pages, a new page 0 shown.
    void resetTo(int pages);
    // The first row, at load.
    void start(int pages);
    void keep(QObject* page) { m_pages.append(page); }
    // A swipe came to rest on `index` (not a reset).
    virtual void pageShown(int) {}

private:
    int m_numberOfPages = 3;
    int m_generation = 0;
    int m_currentIndex = 0;
    QList<QPointer<QObject>> m_pages; // of the current generation
};

} // namespace tw
