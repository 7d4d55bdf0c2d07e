/*
 * Picks the layer's slices by file kind and has every scan plane build its vectors.
 */
#include "scan/ScanContext.h"

std::vector<CSlice*> CScanContext::LayerSlices()
{
    if (m_nFileKind == FileKind::Ssl || m_nFileKind == FileKind::Cli)
        return m_slices;
    return {};
}

void CScanContext::BuildPlaneVectors()
{
    for (CScanPlane& plane : m_planes)
        plane.BuildVectors(m_hatchSpace);
}
