/*
 * A dialog for a ring-shaped test sample: it holds a CCreateSample, shows a schematic of it, and
 * writes sample files. The schematic reads the dialog's m_sample by reference and repaints when a
 * shape button is clicked. Create takes the fields through TakeValues, refuses an inner size not
 * below the outer one and blank layers not below the layer count, then asks for a path and writes.
 * While writing, the sample's m_onLayer callback drives the progress bar and percent label. OK and
 * Cancel only close the dialog, so Create can be pressed repeatedly.
 */
#include "app/CreateSampleDlg.h"

#include "app/AppDialogs.h"
#include "app/DialogFields.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace {

// Wraps the text lookup so Qt widgets get a QString.
QString T(const char* key) { return QString::fromStdString(Tr(key)); }

// The shape schematic: the ring between two outlines, with r1 and r2 marked.
class CSampleSchematic : public QWidget {
public:
    // Only a reference to the sample is kept; the dialog owns both the sample and this child
    // widget.
    explicit CSampleSchematic(const CCreateSample& sample, QWidget* parent) : QWidget(parent), m_sample(sample)
    {
        setMinimumSize(180, 180);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const QPointF c(w / 2, height() / 2.0);
        // Both radii scale with the width only. At 180 pixels wide the outer is 72 and the inner
        // 43.2.
        const double ro = w * 0.4, ri = w * 0.24;
        QPainterPath ring;
        if (m_sample.m_nShape == CCreateSample::SHAPE_SQUARE) {
            ring.addRect(QRectF(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro));
            ring.addRect(QRectF(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri));
        } else {
            ring.addEllipse(c, ro, ro);
            ring.addEllipse(c, ri, ri);
        }
        // Odd-even filling makes the inner outline a hole, so only the ring is filled grey.
        ring.setFillRule(Qt::OddEvenFill);
        p.fillPath(ring, QColor(220, 220, 220));
        p.setPen(QPen(Qt::red, 1));
        p.drawPath(ring);
        // r1 is drawn horizontally from the centre to the outer edge.
        p.drawLine(c, QPointF(c.x() + ro, c.y()));
        p.drawText(QPointF(c.x() + ro * 0.6, c.y() - 4), QStringLiteral("r1"));
        // A square's r2 runs straight up to the inner square's top edge. A circle's r2 runs to a
        // point 0.698 radians above the horizontal, clear of the r1 line; smaller y is higher on
        // screen.
        const QPointF inner = m_sample.m_nShape == CCreateSample::SHAPE_SQUARE
                                  ? QPointF(c.x(), c.y() - ri)
                                  : QPointF(c.x() + ri * std::cos(0.698), c.y() - ri * std::sin(0.698));
        p.drawLine(c, inner);
        p.drawText(inner + QPointF(4, 14), QStringLiteral("r2"));
    }

private:
    const CCreateSample& m_sample;
};

} // namespace

CCreateSampleDlg::CCreateSampleDlg(IAppDialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setWindowTitle(T("SampleCaption"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // The schematic needs m_sample and is placed above the shape choice.
    m_schematic = new CSampleSchematic(m_sample, this);
    left->addWidget(m_schematic);
    auto* shape = new QGroupBox(T("SampleShape"), this);
    auto* shapeLayout = new QHBoxLayout(shape);
    m_shape[0] = new QRadioButton(T("SampleCircular"), shape);
    m_shape[1] = new QRadioButton(T("SampleSquare"), shape);
    // The dialog opens with the circular button chosen.
    m_shape[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        shapeLayout->addWidget(m_shape[i]);
        // A click stores the button's index as the shape and repaints at once. TakeValues later
        // sets the shape again from the square button's state.
        connect(m_shape[i], &QRadioButton::clicked, this, [this, i] {
            m_sample.m_nShape = i;
            m_schematic->update();
        });
    }
    left->addWidget(shape);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* slice = new QGroupBox(T("SampleSliceGroup"), this);
    auto* sliceForm = new QFormLayout(slice);
    // Each field starts with the value the sample currently holds.
    m_layers = MakeField(QString::number(m_sample.m_nLayers), false);
    // QString::number takes the float members as double.
    m_thickness = MakeField(QString::number(static_cast<double>(m_sample.m_fThickness)), false);
    m_blank = MakeField(QString::number(m_sample.m_nBlankLayers), false);
    sliceForm->addRow(T("SampleLayers"), m_layers);
    sliceForm->addRow(T("SampleThickness"), m_thickness);
    sliceForm->addRow(T("SampleBlank"), m_blank);
    right->addWidget(slice);
    auto* hatch = new QGroupBox(T("SampleHatchGroup"), this);
    auto* hatchForm = new QFormLayout(hatch);
    m_outer = MakeField(QString::number(static_cast<double>(m_sample.m_fOuter)), false);
    m_inner = MakeField(QString::number(static_cast<double>(m_sample.m_fInner)), false);
    m_hatch = MakeField(QString::number(static_cast<double>(m_sample.m_fHatchSpace)), false);
    m_offset = MakeField(QString::number(static_cast<double>(m_sample.m_fOffset)), false);
    hatchForm->addRow(T("SampleOuter"), m_outer);
    hatchForm->addRow(T("SampleInner"), m_inner);
    hatchForm->addRow(T("SampleHatch"), m_hatch);
    hatchForm->addRow(T("SampleOffset"), m_offset);
    right->addWidget(hatch);
    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_percent = new QLabel(this);
    m_percent->setMinimumWidth(40);
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_percent);
    right->addLayout(progressRow);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(T("OK"), this);
    auto* cancel = new QPushButton(T("Cancel"), this);
    auto* create = new QPushButton(T("SampleCreate"), this);
    create->setObjectName(QStringLiteral("create"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    right->addLayout(buttons);
    layout->addLayout(right);
    // OK and Cancel take no values and write nothing; only Create writes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button ignores OnCreate's result; a failure leaves the dialog open as it was.
    connect(create, &QPushButton::clicked, this, [this] { OnCreate(); });

    // Called with layer k of n while the file is written. The product k * 100 is taken in 64 bits
    // so large layer numbers cannot overflow; for example k = 3, n = 8 gives 37, shown
    // left-aligned as " 37 %". processEvents repaints the bar during the long write.
    m_sample.m_onLayer = [this](std::uint32_t k, std::uint32_t n) {
        m_progress->setRange(1, static_cast<int>(n));
        m_progress->setValue(static_cast<int>(k));
        char text[16];
        std::snprintf(text, sizeof text, " %-3d%%", static_cast<int>(static_cast<std::uint64_t>(k) * 100 / n));
        m_percent->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
    };
}

namespace {
// Truncates a range bound toward zero to a whole count.
std::uint32_t Whole(double v) { return static_cast<std::uint32_t>(v); }
} // namespace

// Fields are checked in screen order: layers, thickness, blank, outer, inner, hatch, offset.
// Fields before a refused one have already been stored in m_sample, and those after it keep their
// old sample values.
bool CCreateSampleDlg::TakeValues()
{
    // The first refused field is shown and keeps its value; creating stops there.
    std::uint32_t u = 0;
    float f = 0.0f;
    m_sample.m_nShape = m_shape[1]->isChecked() ? CCreateSample::SHAPE_SQUARE : CCreateSample::SHAPE_CIRCLE;
    // Shows the refusal on the field and makes the caller return false in one statement.
    const auto refuse = [](QLineEdit* field, const std::string& message) {
        RefuseField(field, message);
        return false;
    };
    if (auto bad = CheckUIntField(m_layers->text().toStdString(), Whole(CCreateSample::kLayersRange.lo),
                                  Whole(CCreateSample::kLayersRange.hi), u))
        return refuse(m_layers, *bad);
    m_sample.m_nLayers = u;
    if (auto bad = CheckFloatField(m_thickness->text().toStdString(), CCreateSample::kThicknessRange.lo,
                                   CCreateSample::kThicknessRange.hi, f))
        return refuse(m_thickness, *bad);
    m_sample.m_fThickness = f;
    if (auto bad = CheckUIntField(m_blank->text().toStdString(), Whole(CCreateSample::kBlankRange.lo),
                                  Whole(CCreateSample::kBlankRange.hi), u))
        return refuse(m_blank, *bad);
    m_sample.m_nBlankLayers = u;
    // One entry per float field with its range and the member it fills, so the last four checks
    // share one loop.
    struct FloatField {
        QLineEdit* field;
        CCreateSample::Range range;
        float* member;
    };
    for (const FloatField& ff : {FloatField{m_outer, CCreateSample::kRadiusRange, &m_sample.m_fOuter},
                                 FloatField{m_inner, CCreateSample::kRadiusRange, &m_sample.m_fInner},
                                 FloatField{m_hatch, CCreateSample::kHatchSpaceRange, &m_sample.m_fHatchSpace},
                                 FloatField{m_offset, CCreateSample::kOffsetRange, &m_sample.m_fOffset}}) {
        // The first refused field ends the loop and the whole take.
        if (auto bad = CheckFloatField(ff.field->text().toStdString(), ff.range.lo, ff.range.hi, f))
            return refuse(ff.field, *bad);
        *ff.member = f;
    }
    return true;
}

// An empty answer means the user cancelled.
bool CCreateSampleDlg::ChooseSamplePath(std::string& path)
{
    std::string chosen = m_dialogs.PromptSavePath("spf", Tr("FilterSample"), "", true);
    if (chosen.empty())
        return false;
    // The length test guards compare. The ending test is case-sensitive, so "part.SPF" becomes
    // "part.SPF.spf".
    if (chosen.size() < 4 || chosen.compare(chosen.size() - 4, 4, ".spf") != 0)
        chosen += ".spf";
    path = chosen;
    return true;
}

// Returns whether a file was written; each refusal or cancel returns false before anything is
// written.
bool CCreateSampleDlg::OnCreate()
{
    if (!TakeValues())
        return false;   // nothing is written from a value the user did not give
    // Equal sizes are refused too, since they leave no ring.
    if (m_sample.m_fInner >= m_sample.m_fOuter) {
        ShowTextMessage("SampleInnerTooBig", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    // Refused also when equal: 10 layers with 10 blank layers are refused.
    if (m_sample.m_nBlankLayers >= m_sample.m_nLayers) {
        ShowTextMessage("SampleBlankTooMany", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    std::string path;
    if (!ChooseSamplePath(path))
        return false;
    // The wait cursor is restored whether or not the write succeeded.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = m_sample.CreateSampleFile(path);
    QApplication::restoreOverrideCursor();
    return written;
}
