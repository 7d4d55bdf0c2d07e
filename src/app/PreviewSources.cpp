#include "app/PreviewSources.h"

#include "app/VemoDoc.h"

#include <algorithm>

namespace {

// Every contour holder of a kind that is there.
template <typename Holder, typename Action>
void ForContours(std::vector<std::unique_ptr<Holder>>& holders, Action action)
{
    for (auto& holder : holders)
        if (holder)
            action(holder->m_data);
}

} // namespace

CPreviewController::CSource SslPreviewSource(CVemoDoc& doc, PromptState& topologyReply)
{
    auto& ssl = doc.m_ssl.m_data;
    // Opens the main reading (which rewinds it) and every contour reading not open yet.
    auto open = [&doc, &ssl] {
        ssl.OpenReading();
        ForContours(doc.m_sslContours, [](CSslDataDoc& contour) {
            if (!contour.m_bReading)
                contour.OpenReading();
        });
    };
    CPreviewController::CSource source;
    source.readingKey = "ReadingSlice";
    source.totalKey = "TotalLayerSsl";   // no colon before the count
    source.layerCount = [&ssl] { return static_cast<int>(ssl.m_nLayerCount); };
    source.firstLayer = [] { return 1u; };
    source.lastLayer = [&ssl] { return static_cast<std::uint32_t>(ssl.m_nLayerCount); };
    // A reading already open (a paused preview) goes on where it stands.
    source.openBeforeTimer = [&ssl, open] {
        if (!ssl.m_bReading)
            open();
    };
    source.rewind = [open](std::uint32_t) { open(); };
    source.keepsElapsed = [](std::uint32_t layer) { return layer != 0; };
    source.readLayer = [&doc, &ssl, &topologyReply](std::uint32_t) {
        ssl.ClearLayers();
        ForContours(doc.m_sslContours, [](CSslDataDoc& contour) { contour.ClearLayers(); });
        const SslRead read = ssl.ReadNextLayer(topologyReply);
        ForContours(doc.m_sslContours, [&](CSslDataDoc& contour) { (void)contour.ReadNextLayer(topologyReply); });
        return read != SslRead::Stopped;
    };
    source.closeReading = [&doc, &ssl] {
        ssl.CloseReading();
        ForContours(doc.m_sslContours, [](CSslDataDoc& contour) { contour.CloseReading(); });
    };
    return source;
}

CPreviewController::CSource CliPreviewSource(CVemoDoc& doc, PromptState& topologyReply)
{
    auto& cli = doc.m_cli.m_data;
    CPreviewController::CSource source;
    source.readingKey = "ReadingSlice";
    source.totalKey = "TotalLayer";
    source.layerCount = [&cli] { return static_cast<int>(cli.m_nLayers); };
    source.firstLayer = [] { return 1u; };
    source.lastLayer = [&cli] { return static_cast<std::uint32_t>(cli.m_nLayers); };
    source.openAfterPump = [&doc, &cli] {
        if (!cli.m_bFileOpen) {
            cli.OpenLayerFile();
            ForContours(doc.m_cliContours, [](CCliDataDoc& contour) {
                if (!contour.m_bFileOpen)
                    contour.OpenLayerFile();
            });
        }
    };
    // The main file is rewound; a contour file only when its own layers are used up.
    source.rewind = [&doc, &cli](std::uint32_t layer) {
        cli.OpenLayerFile();
        ForContours(doc.m_cliContours, [layer](CCliDataDoc& contour) {
            if (static_cast<std::uint32_t>(contour.m_nLayers) <= layer)
                contour.OpenLayerFile();
        });
    };
    source.keepsElapsed = [](std::uint32_t layer) { return layer != 0; };
    source.readLayer = [&doc, &cli, &topologyReply](std::uint32_t) {
        cli.ClearLayers();
        ForContours(doc.m_cliContours, [](CCliDataDoc& contour) { contour.ClearLayers(); });
        const LayerRead read = cli.ReadNextLayer(topologyReply);
        ForContours(doc.m_cliContours, [&](CCliDataDoc& contour) { (void)contour.ReadNextLayer(topologyReply); });
        return read != LayerRead::Stopped;
    };
    source.closeReading = [&doc, &cli] {
        cli.CloseLayerFile();
        ForContours(doc.m_cliContours, [](CCliDataDoc& contour) { contour.CloseLayerFile(); });
    };
    return source;
}

CPreviewController::CSource SpfPreviewSource(CVemoDoc& doc)
{
    auto& spf = doc.m_spf.m_data;
    CPreviewController::CSource source;
    source.readingKey = "ReadingFile";
    source.totalKey = "TotalLayer";
    source.layerCount = [&spf] { return static_cast<int>(spf.m_nLayerCount); };
    source.firstLayer = [&spf] { return spf.m_nFromLayer; };
    source.lastLayer = [&spf] { return std::min<std::uint32_t>(spf.m_nLayerCount, spf.m_nToLayer); };
    // Only a counter below the range start keeps the time, which normal use
    // never leaves: every start, also after a pause, begins it at 0.
    source.keepsElapsed = [&spf](std::uint32_t layer) { return 0 < layer && layer < spf.m_nFromLayer - 1; };
    // The file is opened by name for every layer; a layer that cannot be read shows nothing.
    source.readLayer = [&doc, &spf](std::uint32_t layer) {
        spf.ClearPlanes();
        (void)spf.LoadLayer(doc.m_spf.m_strFileName, layer);
        return true;
    };
    return source;
}
