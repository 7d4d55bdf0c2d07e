#pragma once
#include "app/ExportPart.h"
#include "job/ExportOptions.h"

#include <QDialog>
#include <string>

class CScanStrategyPanel;
class CStrategyPreview;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The export options: hatch space, connected hatches, scan orientation,
// contour option and path strategy; beside them the scan strategy and a
// preview of a layer of the open part hatched with the options shown.
class CSpfOutPutFormat : public QDialog {
    Q_OBJECT
public:
    // hasContourFiles: contour files are loaded, so contours can be scanned
    // first or last. The fields start from the export's defaults.
    explicit CSpfOutPutFormat(bool hasContourFiles, QWidget* parent = nullptr);
    // The same for the open part, which the preview and the estimate read.
    CSpfOutPutFormat(bool hasContourFiles, const CExportPart& part, QWidget* parent = nullptr);
    void accept() override;
    // The options as the dialog holds them.
    CExportOptions Options() const;

    // ---- scan strategy, preview and estimate ----
    // The options the fields show now, without asking; refusal receives the
    // text of the first field refused (empty when none is).
    CExportOptions CurrentOptions(std::string& refusal) const;
    // Hatches the preview's layer again with the options shown.
    void UpdatePreview();
    // The Estimate... button: the build estimate of the part with the options
    // shown, after the same checks as OK.
    void Estimate();
    CScanStrategy m_scanStrategy;
    CExportPart m_part;
    CScanStrategyPanel* m_strategyPanel;
    CStrategyPreview* m_preview;
    QPushButton* m_estimate;

    bool m_hasContourFiles = false;
    int m_pathStrategy = CExportOptions{}.pathStrategy;
    int m_contourOption = CExportOptions{}.contourOption;
    int m_orientation = CExportOptions{}.orientation;
    float m_hatchSpace = CExportOptions{}.hatchSpace;
    int m_connectHatches = CExportOptions{}.connectHatches;

    QLineEdit* m_space;
    QCheckBox* m_connect;
    QRadioButton* m_orient[3];
    QRadioButton* m_contour[3];
    QRadioButton* m_strategy[4];   // codes 1 to 4
};
