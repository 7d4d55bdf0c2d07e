/*
 * Builds the export dialog's view of the open part from the document. The CLI holder is checked
 * first, so with both a CLI and an SSL file open the CLI file is taken. With neither open, the
 * part keeps kind None and an empty path.
 */
#include "app/ExportPart.h"

#include "app/VemoDoc.h"

#include <algorithm>

CExportPart CExportPart::Of(const CVemoDoc& doc, PromptState topologyReply)
{
    CExportPart part;
    part.topologyReply = topologyReply;
    auto boxOf = [](const C3DBox& box) {
        C2DBox b;
        b.SetBox(box.m_ptMax.m_x, box.m_ptMax.m_y, box.m_ptMin.m_x, box.m_ptMin.m_y);
        return b;
    };
    if (doc.m_cli.m_bOpen) {
        const CCliDataDoc& d = doc.m_cli.m_data;
        part.kind = FileKind::Cli;
        part.path = d.m_strPathName;
        // A negative stored layer count becomes 0 instead of wrapping to a huge unsigned value.
        part.layers = static_cast<std::uint32_t>(std::max(d.m_nLayers, 0));
        part.box = boxOf(d.m_box);
        for (const auto& holder : doc.m_cliContours)
            if (holder)
                part.contourPaths.push_back(holder->m_data.m_strPathName);
    } else if (doc.m_ssl.m_bOpen) {
        const CSslDataDoc& d = doc.m_ssl.m_data;
        part.kind = FileKind::Ssl;
        part.path = d.m_strFileName;
        part.layers = static_cast<std::uint32_t>(std::max(d.m_nLayerCount, 0));
        part.box = boxOf(d.m_box);
        for (const auto& holder : doc.m_sslContours)
            if (holder)
                part.contourPaths.push_back(holder->m_data.m_strFileName);
    }
    return part;
}
