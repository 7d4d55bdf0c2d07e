/*
 * Builds and runs the export options dialog: a column of classic hatch settings, the scan strategy
 * panel and a layer preview, with OK, Cancel and an estimate button. Field values stay in the
 * widgets until accept() checks the hatch space and the strategy panel, and only then copies them
 * into the m_ members that Options() returns. Edits to the hatch space, connection, orientation,
 * path strategy and scan strategy call UpdatePreview, which reads the unchecked field values
 * through CurrentOptions and passes them, with any refusal text, to the preview. Estimate runs the
 * same two checks as OK before it opens the build estimate.
 */
#include "app/SpfOutPutFormat.h"

#include "app/BuildEstimateDlg.h"
#include "app/DialogFields.h"
#include "app/ScanStrategyPanel.h"
#include "app/StrategyPreview.h"
#include "platform/Texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString T(const char* key) { return QString::fromStdString(Tr(key)); }
} // namespace

// Delegates with a default CExportPart, so the preview shows no part and the estimate button
// starts disabled.
CSpfOutPutFormat::CSpfOutPutFormat(bool hasContourFiles, QWidget* parent)
    : CSpfOutPutFormat(hasContourFiles, CExportPart{}, parent)
{
}

CSpfOutPutFormat::CSpfOutPutFormat(bool hasContourFiles, const CExportPart& part, QWidget* parent)
    : QDialog(parent), m_part(part), m_hasContourFiles(hasContourFiles)
{
    setWindowTitle(T("ExportCaption"));
    auto* layout = new QVBoxLayout;   // the classic options, in the first column

    auto* paths = new QGroupBox(T("ExportPathsGroup"), this);
    auto* pathsLayout = new QVBoxLayout(paths);
    auto* spaceRow = new QHBoxLayout;
    // The field starts from the member's default, because the members are committed only by
    // accept().
    m_space = MakeField(QString::number(static_cast<double>(m_hatchSpace)), false);
    spaceRow->addWidget(new QLabel(T("ExportHatchSpace"), paths));
    spaceRow->addWidget(m_space);
    pathsLayout->addLayout(spaceRow);
    m_connect = new QCheckBox(T("ExportConnected"), paths);
    // m_connectHatches is an int flag, and only the value 1 counts as checked.
    m_connect->setChecked(m_connectHatches == 1);
    pathsLayout->addWidget(m_connect);
    auto* orient = new QGroupBox(T("ExportOrientGroup"), paths);
    auto* orientLayout = new QHBoxLayout(orient);
    auto* orientGroup = new QButtonGroup(this);
    const char* orientKeys[] = {"ExportX", "ExportY", "ExportXY"};
    for (int i = 0; i < 3; ++i) {
        m_orient[i] = new QRadioButton(T(orientKeys[i]), orient);
        // The button ids 0, 1 and 2 are the orientation codes that idToggled reports and that
        // accept() stores.
        orientGroup->addButton(m_orient[i], i);
        orientLayout->addWidget(m_orient[i]);
    }
    // The stored code indexes the button array directly, so it must be 0 to 2.
    m_orient[m_orientation]->setChecked(true);
    pathsLayout->addWidget(orient);
    layout->addWidget(paths);

    auto* contour = new QGroupBox(T("ExportContourGroup"), this);
    auto* contourLayout = new QVBoxLayout(contour);
    auto* contourGroup = new QButtonGroup(this);
    const char* contourKeys[] = {"ExportNoContour", "ExportContourFirst", "ExportContourLast"};
    for (int i = 0; i < 3; ++i) {
        m_contour[i] = new QRadioButton(T(contourKeys[i]), contour);
        contourGroup->addButton(m_contour[i], i);
        contourLayout->addWidget(m_contour[i]);
    }
    // The contour option indexes its buttons the same way: 0 for none, 1 for first, 2 for last. A
    // default of 1 or 2 stays checked even when those buttons are disabled below.
    m_contour[m_contourOption]->setChecked(true);
    // Contours can only be scanned when contour files are loaded.
    m_contour[1]->setEnabled(m_hasContourFiles);
    m_contour[2]->setEnabled(m_hasContourFiles);
    layout->addWidget(contour);

    auto* optimise = new QGroupBox(T("ExportStrategyGroup"), this);
    auto* optimiseLayout = new QVBoxLayout(optimise);
    const char* strategyKeys[] = {"ExportStrategy1", "ExportStrategy2", "ExportStrategy3", "ExportStrategy4"};
    for (int i = 0; i < 4; ++i) {
        m_strategy[i] = new QRadioButton(T(strategyKeys[i]), optimise);
        // Auto-exclusivity is off, so the lambda below keeps exactly one button checked. Path
        // strategy codes run from 1 to 4, so button i stands for code i + 1.
        m_strategy[i]->setAutoExclusive(false);
        optimiseLayout->addWidget(m_strategy[i]);
        // Each button sets its code and clears the other three.
        connect(m_strategy[i], &QRadioButton::clicked, this, [this, i] {
            m_pathStrategy = i + 1;
            for (int j = 0; j < 4; ++j)
                m_strategy[j]->setChecked(j == i);
        });
    }
    // The code is converted to an index by subtracting 1. A default of 2, for example, checks
    // m_strategy[1].
    m_strategy[m_pathStrategy - 1]->setChecked(true);
    layout->addWidget(optimise);
    layout->addStretch(1);

    // The scan strategy in the second column, the preview of a layer in the third.
    m_strategyPanel = new CScanStrategyPanel(this);
    auto* previewBox = new QGroupBox(T("PreviewGroup"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    m_preview = new CStrategyPreview(m_part, previewBox);
    previewLayout->addWidget(m_preview);
    auto* columns = new QHBoxLayout;
    columns->addLayout(layout);
    columns->addWidget(m_strategyPanel);
    // A stretch factor of 1 gives the preview all the extra width; the other two columns keep
    // their natural size.
    columns->addWidget(previewBox, 1);
    auto* dialogLayout = new QVBoxLayout(this);
    dialogLayout->addLayout(columns, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(T("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(T("Cancel"));
    m_estimate = buttons->addButton(T("ExportEstimate"), QDialogButtonBox::ActionRole);
    // The estimate needs a part to measure, so the button stays disabled for an empty part.
    m_estimate->setEnabled(!m_part.Empty());
    // This goes through the accept() override, so OK runs the checks before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSpfOutPutFormat::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_estimate, &QPushButton::clicked, this, &CSpfOutPutFormat::Estimate);
    dialogLayout->addWidget(buttons);

    // The preview follows every field that changes the hatching.
    connect(m_strategyPanel, &CScanStrategyPanel::Changed, this, &CSpfOutPutFormat::UpdatePreview);
    connect(m_space, &QLineEdit::textChanged, this, &CSpfOutPutFormat::UpdatePreview);
    connect(m_connect, &QCheckBox::toggled, this, &CSpfOutPutFormat::UpdatePreview);
    connect(orientGroup, &QButtonGroup::idToggled, this, &CSpfOutPutFormat::UpdatePreview);
    for (QRadioButton* button : m_strategy)
        connect(button, &QRadioButton::clicked, this, &CSpfOutPutFormat::UpdatePreview);
    // This first call draws the preview with the starting values before any field is edited.
    UpdatePreview();
}

// If the hatch space or the strategy panel is refused, the dialog stays open and no member
// changes. Only when both checks pass are all the values committed together.
void CSpfOutPutFormat::accept()
{
    float space = 0.0f;
    if (auto bad = CheckFloatField(m_space->text().toStdString(), CExportOptions::kMinHatchSpace,
                                   CExportOptions::kMaxHatchSpace, space)) {
        RefuseField(m_space, *bad);
        return;
    }
    CScanStrategy strategy;
    if (!m_strategyPanel->Take(strategy))
        return;
    // The committed values are what Options() returns after the dialog closes.
    m_scanStrategy = strategy;
    m_hatchSpace = space;
    m_connectHatches = m_connect->isChecked() ? 1 : 0;
    // Each group has exactly one checked button, so each loop leaves the index of that button.
    for (int i = 0; i < 3; ++i) {
        if (m_orient[i]->isChecked())
            m_orientation = i;
        if (m_contour[i]->isChecked())
            m_contourOption = i;
    }
    QDialog::accept();
}

// This copies the committed members only. m_pathStrategy is the exception: a strategy button
// updates it as soon as it is clicked.
CExportOptions CSpfOutPutFormat::Options() const
{
    CExportOptions options;
    options.hasContourFiles = m_hasContourFiles;
    options.pathStrategy = m_pathStrategy;
    options.contourOption = m_contourOption;
    options.orientation = m_orientation;
    options.hatchSpace = m_hatchSpace;
    options.connectHatches = m_connectHatches;
    options.strategy = m_scanStrategy;
    return options;
}

// ---- scan strategy, preview and estimate ----

CExportOptions CSpfOutPutFormat::CurrentOptions(std::string& refusal) const
{
    // The copy starts from the committed options, so any field that is refused or not read here
    // keeps its committed value.
    CExportOptions options = Options();
    refusal.clear();
    // A hatch space that fails the check leaves the committed spacing in place and sets the
    // refusal text for the preview.
    float space = 0.0f;
    if (auto bad = CheckFloatField(m_space->text().toStdString(), CExportOptions::kMinHatchSpace,
                                   CExportOptions::kMaxHatchSpace, space))
        refusal = *bad;
    else
        options.hatchSpace = space;
    // The contour option is not read here, so the preview uses the committed value.
    options.connectHatches = m_connect->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (m_orient[i]->isChecked())
            options.orientation = i;
    const CScanStrategyPanel::CReading strategy = m_strategyPanel->Read();
    // The hatch space refusal is checked first, so it wins over a refusal from the strategy panel.
    if (refusal.empty())
        refusal = strategy.refusal;
    // A strategy panel reading that is not Ok leaves the committed scan strategy in the options.
    if (strategy.Ok())
        options.strategy = strategy.strategy;
    return options;
}

void CSpfOutPutFormat::UpdatePreview()
{
    std::string refusal;
    const CExportOptions options = CurrentOptions(refusal);
    m_preview->SetOptions(options, refusal);
}

void CSpfOutPutFormat::Estimate()
{
    // These are the same checks as in accept(), so a bad field is refused here and the estimate
    // does not open.
    float space = 0.0f;
    if (auto bad = CheckFloatField(m_space->text().toStdString(), CExportOptions::kMinHatchSpace,
                                   CExportOptions::kMaxHatchSpace, space)) {
        RefuseField(m_space, *bad);
        return;
    }
    CScanStrategy strategy;
    if (!m_strategyPanel->Take(strategy))
        return;
    std::string refusal;
    // Both checks have already passed, so the options come from the current fields.
    const CExportOptions options = CurrentOptions(refusal);
    CBuildEstimateDlg::ShowForPart(m_part, options, this);
}
