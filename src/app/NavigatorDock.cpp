/*
 * Builds the navigator dock: a layer label, a spin box, a count label, a height label and a
 * vertical slider, stacked top to bottom. A move of the slider or the spin box goes to Jump, which
 * asks the navigator to go to that layer. The navigator's Changed signal, and a failed jump, go to
 * Refresh, which rewrites the ranges, values and labels from the navigator. Refresh sets the
 * controls with their signals blocked and m_updating raised, so its own updates never come back as
 * jumps.
 */
#include "app/NavigatorDock.h"

#include "app/LayerNavigator.h"
#include "app/MemoryGuard.h"
#include "platform/Texts.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Replaces only the first occurrence, and always two characters of it, so the marker must be two
// characters long, as "%1" is; text without the marker comes back unchanged.
std::string Replace(std::string text, const char* marker, const std::string& value)
{
    if (const size_t p = text.find(marker); p != std::string::npos)
        text.replace(p, 2, value);
    return text;
}
} // namespace

CNavigatorDock::CNavigatorDock(CLayerNavigator& navigator, QWidget* parent)
    : QDockWidget(Q(Tr("NavigatorTitle")), parent), m_navigator(navigator)
{
    setObjectName(QStringLiteral("NavigatorDock"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(new QLabel(Q(Tr("NavigatorLayer")), body));
    m_spin = new QSpinBox(body);
    m_spin->setObjectName(QStringLiteral("NavigatorLayer"));
    m_spin->setAccelerated(true);
    m_spin->setKeyboardTracking(false);   // a typed number jumps once it is complete
    layout->addWidget(m_spin);
    m_count = new QLabel(body);
    layout->addWidget(m_count);
    m_height = new QLabel(body);
    m_height->setObjectName(QStringLiteral("NavigatorHeight"));
    layout->addWidget(m_height);
    // Higher layers upward, as they are built.
    m_slider = new QSlider(Qt::Vertical, body);
    m_slider->setObjectName(QStringLiteral("NavigatorSlider"));
    m_slider->setMinimumHeight(160);
    // A page step, such as Page Up or a click on the groove, moves ten layers.
    m_slider->setPageStep(10);
    layout->addWidget(m_slider, 1, Qt::AlignHCenter);
    setWidget(body);

    // Both controls feed the same Jump; Refresh keeps each one in step with the other.
    connect(m_slider, &QSlider::valueChanged, this, &CNavigatorDock::Jump);
    connect(m_spin, qOverload<int>(&QSpinBox::valueChanged), this, &CNavigatorDock::Jump);
    connect(&m_navigator, &CLayerNavigator::Changed, this, &CNavigatorDock::Refresh);
    Refresh();
}

void CNavigatorDock::Jump(int layer)
{
    // Stops the values Refresh sets from jumping again, and the 0 shown when there are no layers
    // from jumping at all.
    if (m_updating || layer < 1)
        return;
    bool jumped = false;
    // If the read runs out of memory, RunGuarded shows its message and jumped stays false, so the
    // controls go back.
    RunGuarded([&] { jumped = m_navigator.JumpTo(static_cast<std::uint32_t>(layer)); });
    if (!jumped)
        Refresh();   // nothing may jump now: back to the layer shown
}

void CNavigatorDock::Refresh()
{
    m_updating = true;
    const QSignalBlocker blockSlider(m_slider);
    const QSignalBlocker blockSpin(m_spin);
    const int count = static_cast<int>(m_navigator.LayerCount());
    const int current = static_cast<int>(m_navigator.Current());
    // With 250 layers both ranges are 1..250; with none they are 0..0, and a current of 0 shows as
    // 0.
    const int low = count > 0 ? 1 : 0;
    m_slider->setRange(low, count);
    m_spin->setRange(low, count);
    m_slider->setValue(current);
    m_spin->setValue(current);
    // The count label stays empty while there are no layers.
    m_count->setText(count > 0 ? Q(Replace(Tr("NavigatorOf"), "%1", std::to_string(count))) : QString());
    const CLayerFigures figures = m_navigator.Figures();
    // Three cases: no open file, a layer read with its height, or no layer read, where the text
    // shows only while a layer is current.
    if (m_navigator.Kind() == FileKind::None) {
        m_height->setText(Q(Tr("NavigatorNone")));
    } else if (figures.layerRead) {
        char z[32];
        // For example, a height of 0.05 shows as "0.050".
        std::snprintf(z, sizeof z, "%.3f", static_cast<double>(figures.height));
        m_height->setText(Q(Replace(Tr("NavigatorHeight"), "%1", z)));
    } else {
        m_height->setText(current > 0 ? Q(Tr("InfoNotRead")) : QString());
    }
    UpdateEnabled();
    m_updating = false;
}

void CNavigatorDock::UpdateEnabled()
{
    // When the navigator may not jump, as while a preview runs, both controls are greyed together.
    const bool canJump = m_navigator.CanJump();
    m_slider->setEnabled(canJump);
    m_spin->setEnabled(canJump);
}

QString CNavigatorDock::HeightText() const { return m_height->text(); }
QString CNavigatorDock::CountText() const { return m_count->text(); }
