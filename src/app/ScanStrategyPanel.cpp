/*
 * Builds a group box of line edits and two radio buttons for a CScanStrategy, fills them from a
 * strategy and reads them back. Read parses the fields in the order they are shown and stops at
 * the first one that is no number. It then lets the strategy's Validate judge the whole, and
 * FieldOf maps a refusal key back to its field. Take wraps Read with a warning and puts the focus
 * on that field. Every edit and the order choice emit Changed.
 */
#include "app/ScanStrategyPanel.h"

#include "app/DialogFields.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace {

QString T(const char* key) { return QString::fromStdString(Tr(key)); }

// Seven significant digits is about what a float holds: 0.1f shows as 0.1 rather than its longer
// double expansion.
QString Number(double v) { return QString::number(v, 'g', 7); }

QLabel* Heading(const char* key, QWidget* parent)
{
    auto* label = new QLabel(T(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A decimal field: any number; the range is the strategy's to judge (a
// number too large for the option reads as infinite, which it refuses).
bool ReadNumber(const QLineEdit* field, float& value, std::string& refusal)
{
    if (auto bad = CheckFloatField(field->text().toStdString(), -HUGE_VAL, HUGE_VAL, value)) {
        refusal = *bad;
        return false;
    }
    return true;
}

} // namespace

CScanStrategyPanel::CScanStrategyPanel(QWidget* parent) : QGroupBox(T("StrategyGroup"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(T("StrategyHint"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Each field is owned by the panel, fixed at 80 pixels, given a translated row label and wired
    // to Changed on every keystroke.
    auto field = [this, form](const char* key) {
        QLineEdit* edit = MakeField({}, false);
        edit->setParent(this);
        edit->setFixedWidth(80);
        form->addRow(T(key), edit);
        connect(edit, &QLineEdit::textChanged, this, &CScanStrategyPanel::Changed);
        return edit;
    };
    form->addRow(Heading("StrategyLinesHeading", this));
    m_angle = field("StrategyAngle");
    m_rotate = field("StrategyRotate");
    form->addRow(Heading("StrategyStripesHeading", this));
    m_stripeWidth = field("StrategyStripeWidth");
    m_stripeOverlap = field("StrategyStripeOverlap");
    form->addRow(Heading("StrategyIslandsHeading", this));
    m_islandSize = field("StrategyIslandSize");
    m_islandOverlap = field("StrategyIslandOverlap");
    m_islandShift = field("StrategyIslandShift");
    form->addRow(Heading("StrategyContoursHeading", this));
    m_passes = field("StrategyPasses");
    m_offset = field("StrategyOffset");
    m_spacing = field("StrategySpacing");
    m_inset = field("StrategyInset");
    layout->addLayout(form);

    m_before = new QRadioButton(T("StrategyOrderBefore"), this);
    m_after = new QRadioButton(T("StrategyOrderAfter"), this);
    auto* order = new QButtonGroup(this);
    order->addButton(m_before);
    order->addButton(m_after);
    layout->addWidget(m_before);
    layout->addWidget(m_after);
    // Only m_before is connected. The group keeps the two buttons exclusive, so checking either
    // one toggles m_before, and Changed fires once per switch.
    connect(m_before, &QRadioButton::toggled, this, &CScanStrategyPanel::Changed);
    layout->addStretch(1);

    // The defaults fill the fields. Changed fires here too, before any outside receiver can be
    // connected.
    SetStrategy(CScanStrategy{});
}

void CScanStrategyPanel::SetStrategy(const CScanStrategy& s)
{
    m_angle->setText(Number(s.m_hatchAngle));
    m_rotate->setText(Number(s.m_rotate));
    m_stripeWidth->setText(Number(s.m_stripeWidth));
    m_stripeOverlap->setText(Number(s.m_stripeOverlap));
    m_islandSize->setText(Number(s.m_islandSize));
    m_islandOverlap->setText(Number(s.m_islandOverlap));
    m_islandShift->setText(Number(s.m_islandShift));
    m_passes->setText(QString::number(s.m_contourPasses));
    m_offset->setText(Number(s.m_contourOffset));
    m_spacing->setText(Number(s.m_contourSpacing));
    m_inset->setText(Number(s.m_hatchInset));
    (s.m_contourOrder == ContourOrder::Before ? m_before : m_after)->setChecked(true);
}

CScanStrategyPanel::CReading CScanStrategyPanel::Read() const
{
    CReading r;
    CScanStrategy& s = r.strategy;
    // Each float field is paired with the member it fills; the passes are read separately because
    // they are an integer.
    const std::pair<QLineEdit*, float*> numbers[] = {
        {m_angle, &s.m_hatchAngle},          {m_rotate, &s.m_rotate},
        {m_stripeWidth, &s.m_stripeWidth},   {m_stripeOverlap, &s.m_stripeOverlap},
        {m_islandSize, &s.m_islandSize},     {m_islandOverlap, &s.m_islandOverlap},
        {m_islandShift, &s.m_islandShift},   {m_offset, &s.m_contourOffset},
        {m_spacing, &s.m_contourSpacing},    {m_inset, &s.m_hatchInset},
    };
    // Fields in the order they are shown: the passes lie between the shift
    // and the offset.
    for (const auto& [edit, value] : numbers) {
        // Reaching the offset means the shift has been read, so the passes are read now and a bad
        // count is reported before a bad offset.
        if (edit == m_offset) {
            std::uint32_t passes = 0;
            if (auto bad = CheckUIntField(m_passes->text().toStdString(), 0, UINT32_MAX, passes)) {
                r.refusal = *bad;
                r.field = m_passes;
                return r;
            }
            // A count above INT_MAX is cut to INT_MAX so the unsigned value fits the int member:
            // 3000000000 becomes 2147483647.
            s.m_contourPasses = passes > INT_MAX ? INT_MAX : static_cast<int>(passes);
        }
        if (!ReadNumber(edit, *value, r.refusal)) {
            r.field = edit;
            return r;
        }
    }
    s.m_contourOrder = m_before->isChecked() ? ContourOrder::Before : ContourOrder::After;
    // An empty key means the strategy is accepted. Otherwise the key is translated for the message
    // and mapped to the field it names.
    if (const std::string_view key = s.Validate(); !key.empty()) {
        r.refusal = Tr(key);
        r.field = FieldOf(key);
    }
    return r;
}

bool CScanStrategyPanel::Take(CScanStrategy& strategy)
{
    const CReading r = Read();
    if (!r.Ok()) {
        ShowMessage(r.refusal, {}, MsgIcon::Warning, MsgButtons::Ok);
        // A line edit also gets its text selected so the user can retype it; a radio button just
        // takes the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(r.field)) {
            edit->setFocus();
            edit->selectAll();
        } else if (r.field) {
            r.field->setFocus();
        }
        return false;
    }
    strategy = r.strategy;
    return true;
}

QWidget* CScanStrategyPanel::FieldOf(std::string_view key) const
{
    // Two keys can name one field. A clash of stripes and islands points at the island size, and a
    // contour order refusal points at the After button.
    const std::pair<std::string_view, QWidget*> fields[] = {
        {"StrategyAngleRange", m_angle},
        {"StrategyRotateRange", m_rotate},
        {"StrategyStripeRange", m_stripeWidth},
        {"StrategyIslandRange", m_islandSize},
        {"StrategyStripesAndIslands", m_islandSize},
        {"StrategyStripeOverlapRange", m_stripeOverlap},
        {"StrategyIslandOverlapRange", m_islandOverlap},
        {"StrategyIslandShiftRange", m_islandShift},
        {"StrategyPassesRange", m_passes},
        {"StrategyOffsetRange", m_offset},
        {"StrategySpacingRange", m_spacing},
        {"StrategyInsetRange", m_inset},
        {"StrategyContourOrder", m_after},
    };
    for (const auto& [k, w] : fields)
        if (k == key)
            return w;
    // A key not in the table puts the focus on the first field.
    return m_angle;
}
