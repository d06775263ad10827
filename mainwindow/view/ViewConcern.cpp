/*
 * Keeps the owning view and offers this concern's command map to it on construction.
 */
#include "mainwindow/view/ViewConcern.h"

#include "mainwindow/view/ZorvikanDesktopView.h"

CViewConcern::CViewConcern(CZorvikanDesktopView& view) : m_view(view) { view.OfferCommandsTo(*this); }
