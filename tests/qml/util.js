// Helpers shared by the Quick Tests.
.pragma library

// The first item named `name` under `item`: children, a control's content
// item, a page's header and footer, a window's overlay.
function find(item, name) {
    if (!item) return null
    if (item.objectName === name) return item
    const kids = []
    for (const list of [item.children, item.data]) {
        if (!list) continue
        for (let i = 0; i < list.length; ++i) if (kids.indexOf(list[i]) < 0) kids.push(list[i])
    }
    for (const extra of [item.contentItem, item.header, item.footer, item.overlay, item.front, item.back]) {
        if (extra && extra !== item && kids.indexOf(extra) < 0) kids.push(extra)
    }
    for (let i = 0; i < kids.length; ++i) {
        const hit = find(kids[i], name)
        if (hit) return hit
    }
    return null
}

// Every item under `item` (depth first), for checks over a whole window.
function all(item, out) {
    out = out || []
    if (!item || out.indexOf(item) >= 0) return out
    out.push(item)
    for (const list of [item.children, item.data]) {
        if (!list) continue
        for (let i = 0; i < list.length; ++i) all(list[i], out)
    }
    for (const extra of [item.contentItem, item.header, item.footer, item.overlay, item.front, item.back]) {
        if (extra && extra !== item) all(extra, out)
    }
    return out
}

// WCAG contrast ratio of two colours.
function contrast(a, b) {
    function lin(c) { return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4) }
    function lum(c) { return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b) }
    const la = lum(a), lb = lum(b)
    return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
}
