#pragma once

#include <QString>

namespace tw {

// What both screens show around their data: the loading sign, the title
// block and the row of pages.
struct ScreenChrome {
    // The loading sign: hidden, shown still, or spinning.
    enum class Loading { Hidden, Shown, Spinning };
    Loading loading = Loading::Hidden;
    QString loadingText;
    bool titleVisible = false;
    bool pagesVisible = false;

    [[nodiscard]] bool loadingVisible() const { return loading != Loading::Hidden; }
    [[nodiscard]] bool spinning() const { return loading == Loading::Spinning; }
    void setLoading(bool on) { loading = on ? Loading::Spinning : Loading::Hidden; }
    void setDataVisible(bool visible) { titleVisible = pagesVisible = visible; }
};

} // namespace tw
