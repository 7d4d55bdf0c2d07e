/*
 * Runs each settings dialog through the dialog interface and writes an accepted result into the
 * document, the main frame or its view. Most of the settings then redraw the picture.
 */
#include "app/SettingsFlows.h"

#include "app/AppDialogs.h"
#include "app/MainFrm.h"
#include "app/PreviewController.h"
#include "app/VemoDoc.h"
#include "app/VemoView.h"

#include <algorithm>

CSettingsFlows::CSettingsFlows(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs)
    : m_frame(frame), m_doc(doc), m_dialogs(dialogs)
{
}

void CSettingsFlows::ZoomScale()
{
    float step = 0.0f;
    if (m_dialogs.AskZoomStep(step))
        m_frame.View().m_fZoomStep = step;
}

void CSettingsFlows::DelayTime()
{
    std::uint32_t delay = 0;
    if (m_dialogs.AskDelay(delay)) {
        m_frame.m_nDelay = static_cast<int>(delay);
        // Each preview kind's timer is restarted so it takes the new interval.
        for (FileKind kind : {FileKind::Ssl, FileKind::Spf, FileKind::Cli})
            m_frame.Preview(kind).RestartTimer();
        m_frame.PumpOneMessage();
    }
    // The picture is redrawn after a cancel as well.
    m_frame.Redraw();
}

void CSettingsFlows::BlankSize()
{
    float x = 0.0f, y = 0.0f, length = 0.0f, width = 0.0f;
    if (m_dialogs.AskBlank(x, y, length, width)) {
        m_doc.m_blank.m_ptMin.SetPoint(x, y);
        // The dialog gives origin and size: x 10 and length 200 put the right edge at 210.
        m_doc.m_blank.m_ptMax.SetPoint(x + length, y + width);
    }
    m_frame.Redraw();
}

void CSettingsFlows::SpfRange()
{
    auto& spf = m_doc.m_spf.m_data;
    std::uint32_t from = spf.m_nFromLayer;
    std::uint32_t to = spf.m_nLayerCount;   // the file's count, not the range end
    if (!m_dialogs.AskSpfRange(from, to))
        return;
    // Both ends are cut to the layer count: with 50 layers, from 80 and to 120 become 50 and 50.
    spf.m_nFromLayer = std::min<std::uint32_t>(from, spf.m_nLayerCount);
    spf.m_nToLayer = std::min<std::uint32_t>(to, spf.m_nLayerCount);
}

void CSettingsFlows::SliceColour()
{
    Colour colour = 0;
    // The picker starts at white, and the choice colours both the SSL and the CLI main holders.
    if (m_dialogs.AskColour(MakeRgb(255, 255, 255), colour)) {
        m_doc.m_ssl.m_data.m_crSlice = colour;
        m_doc.m_cli.m_data.m_crColour = colour;
    }
    m_frame.Redraw();
}

void CSettingsFlows::PathColour()
{
    Colour colour = 0;
    if (m_dialogs.AskColour(MakeRgb(0, 255, 0), colour))
        m_doc.m_spf.m_data.m_crPaths = colour;
    m_frame.Redraw();
}

void CSettingsFlows::ToggleJumpTrack()
{
    m_doc.m_spf.m_data.m_bJumpTrack = !m_doc.m_spf.m_data.m_bJumpTrack;
    m_frame.Redraw();
}

void CSettingsFlows::ToggleSimulation() { m_doc.m_spf.m_data.m_bSimulation = !m_doc.m_spf.m_data.m_bSimulation; }
