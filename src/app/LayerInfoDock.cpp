/*
 * Shows the navigator's figures as label and value rows in a two-column tree, rebuilding every row
 * whenever the navigator emits Changed. RowsOf turns a CLayerFigures into rows, and Rows and Value
 * read them back from the tree.
 */
#include "app/LayerInfoDock.h"

#include "app/LayerNavigator.h"
#include "platform/Texts.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Fixed(double v, int decimals = 3)
{
    char text[64];
    // Values are printed with a fixed number of decimals, three by default; for example, 1.5
    // becomes "1.500".
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Range(float lo, float hi)
{
    // The negated test also catches NaN, so a box whose minimum exceeds its maximum, or any NaN
    // bound, shows as "-".
    if (!(lo <= hi))
        return "-";
    return Fixed(lo) + " .. " + Fixed(hi);
}
} // namespace

CLayerInfoDock::CLayerInfoDock(CLayerNavigator& navigator, QWidget* parent)
    : QDockWidget(Q(Tr("InfoTitle")), parent), m_navigator(navigator)
{
    setObjectName(QStringLiteral("LayerInfoDock"));
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setWordWrap(true);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setMinimumWidth(320);
    setWidget(m_tree);
    // Changed is connected before the first Refresh, so the dock is filled now and kept in step
    // with every later change.
    connect(&m_navigator, &CLayerNavigator::Changed, this, &CLayerInfoDock::Refresh);
    Refresh();
}

std::vector<std::pair<std::string, std::string>> CLayerInfoDock::RowsOf(const CLayerFigures& f)
{
    std::vector<std::pair<std::string, std::string>> rows;
    // With no file open the dock shows no rows at all, not even the warnings row.
    if (f.kind == FileKind::None)
        return rows;
    rows.emplace_back(Tr("InfoFile"), std::filesystem::path(f.path).filename().string());
    rows.emplace_back(Tr("InfoKind"), FileKindName(f.kind));
    rows.emplace_back(Tr("InfoLayers"), std::to_string(f.layers));
    rows.emplace_back(Tr("InfoBoxX"), Range(f.box.m_ptMin.m_x, f.box.m_ptMax.m_x));
    rows.emplace_back(Tr("InfoBoxY"), Range(f.box.m_ptMin.m_y, f.box.m_ptMax.m_y));
    rows.emplace_back(Tr("InfoBoxZ"), Range(f.box.m_ptMin.m_z, f.box.m_ptMax.m_z));
    rows.emplace_back(Tr("InfoThickness"), Fixed(f.thickness, 4));
    // Layer 0 means none is shown, so the layer rows are left out. A layer whose data is not at
    // hand shows its number and a not-read height only.
    if (f.layer != 0) {
        rows.emplace_back(Tr("InfoLayer"), std::to_string(f.layer) + " / " + std::to_string(f.layers));
        if (!f.layerRead) {
            rows.emplace_back(Tr("InfoHeight"), Tr("InfoNotRead"));
        } else {
            rows.emplace_back(Tr("InfoHeight"), Fixed(f.height));
            if (f.kind == FileKind::Spf) {
                rows.emplace_back(Tr("InfoVectors"), std::to_string(f.vectors));
                rows.emplace_back(Tr("InfoLaserOn"), Fixed(f.laserOn));
                rows.emplace_back(Tr("InfoJump"), Fixed(f.jump));
            } else {
                rows.emplace_back(Tr("InfoContours"), std::to_string(f.outer) + " / " + std::to_string(f.holes));
            }
        }
    }
    rows.emplace_back(Tr("InfoWarnings"), f.warningCount == 0 ? Tr("InfoNoWarnings") : std::to_string(f.warningCount));
    for (const std::string& line : f.warnings)
        rows.emplace_back("", line);
    return rows;
}

void CLayerInfoDock::Refresh()
{
    m_tree->clear();
    for (const auto& [label, value] : RowsOf(m_navigator.Figures())) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, Q(label));
        item->setText(1, Q(value));
        // Warning lines have an empty label, and their text is also set as the tooltip, so the
        // full line can be read on hover.
        if (label.empty())
            item->setToolTip(1, Q(value));
    }
}

std::vector<std::pair<std::string, std::string>> CLayerInfoDock::Rows() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(i);
        rows.emplace_back(item->text(0).toStdString(), item->text(1).toStdString());
    }
    return rows;
}

std::string CLayerInfoDock::Value(const char* key) const
{
    // The key is translated before matching, so the lookup compares against the labels as shown;
    // the first matching row wins.
    const std::string label = Tr(key);
    for (const auto& [l, v] : Rows())
        if (l == label)
            return v;
    return {};
}
