#pragma once
// CViewConcern: one concern of the main view (its record displays, its
// filters, its lock, printing, ...), an object the view owns with its own
// state and its own command map. Each concern offers itself to the view when
// it is made; the view's OnCmdMsg offers every command, update and control
// notice that passed the lock gate to each concern's map before its own, so
// a concern answers its commands itself. Window messages stay in the view's
// one message map, whose handlers call the concern that serves them.
#include "framework/CmdTarget.h"

class CZorvikanDesktopView;

class CViewConcern : public CCmdTarget {
public:
    explicit CViewConcern(CZorvikanDesktopView& view);
    ~CViewConcern() override = default;
    CViewConcern(const CViewConcern&) = delete;
    CViewConcern& operator=(const CViewConcern&) = delete;

protected:
    CZorvikanDesktopView& m_view;
};
