#pragma once
// CIconStatic: a static control that shows an icon by painting it itself,
// inside its own rectangle less a 6-pixel border, on the dialog's
// background. Drawn by the static, the icon is never painted over by the
// static's own painting, and it is shown again whenever the static is. The
// icon comes from the drawer its dialog gives it. Windows only.
#include <windows.h>

#include <functional>
#include <utility>

#include "framework/Controls.h"
#include "framework/DC.h"

class CIconStatic : public CStatic {
public:
    using Drawer = std::function<void(CDC* pDC, const CRect& rect)>;
    void SetDrawer(Drawer drawer) { m_drawer = std::move(drawer); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    Drawer m_drawer;
};
