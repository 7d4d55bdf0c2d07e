#include "app/PartLayerReader.h"

#include "platform/Platform.h"

namespace {
// Messages of the readers are answered by their safe button and not shown:
// a preview that cannot read its layer says so itself.
class CQuietScope {
public:
    CQuietScope() : m_scope(CPlatform{nullptr, nullptr, nullptr, &Clock()}) {}

private:
    CScopedPlatform m_scope;
};
} // namespace

CPartLayerReader::CPartLayerReader(const CExportPart& part) : m_part(part)
{
    m_cli.m_data.m_strPathName = part.path;
    m_cli.m_data.m_nLayers = static_cast<std::int32_t>(part.layers);
    m_ssl.m_data.m_strFileName = part.path;
}

bool CPartLayerReader::Read(std::uint32_t k)
{
    m_layer = 0;
    if (k == 0 || k > m_part.layers)
        return false;
    const CQuietScope quiet;
    const bool ok = m_part.kind == FileKind::Cli ? ReadCli(k) : m_part.kind == FileKind::Ssl ? ReadSsl(k) : false;
    if (ok)
        m_layer = k;
    return ok;
}

bool CPartLayerReader::ReadCli(std::uint32_t k)
{
    CCliDataDoc& d = m_cli.m_data;
    d.ClearLayers();
    // The header is read again for every layer: it places the reading and
    // gives the units.
    if (!d.m_bFileOpen && !d.OpenLayerFile())
        return false;
    int kind = 0;
    return d.ReadLayerAt(static_cast<int>(k), kind);
}

bool CPartLayerReader::ReadSsl(std::uint32_t k)
{
    CSslDataDoc& d = m_ssl.m_data;
    // Layers are read in order, each read taking one layer whether it keeps
    // it or not; a layer behind the reading opens it again.
    if (!d.m_bReading || k <= m_sslConsumed) {
        d.ClearLayers();
        if (!d.OpenReading())
            return false;
        m_sslConsumed = 0;
    }
    PromptState goOn = PROMPT_GO_ON;
    while (m_sslConsumed < k) {
        d.ClearLayers();
        if (d.ReadNextLayer(goOn) == SslRead::Stopped)
            return false;
        ++m_sslConsumed;
    }
    return true;
}

std::vector<CSlice*> CPartLayerReader::Slices() const
{
    std::vector<CSlice*> slices;
    const auto& layers = m_part.kind == FileKind::Cli ? m_cli.m_data.m_layers : m_ssl.m_data.m_layers;
    for (const auto& layer : layers)
        slices.push_back(layer.get());
    return slices;
}
