/*
 * Builds a five-column grid of monospace labels, each column titled with a range of twenty
 * questions and holding four labels, and fills the labels from a key line. The key codes after the
 * mark and exam code are split into five-character slices, one slice per label.
 */
#include "KeyPanel.h"

#include <QGridLayout>
#include <QLabel>

namespace reading {

KeyPanel::KeyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName("Panel_key");
    auto *grid = new QGridLayout(this);
    for (int c = 0; c < 5; ++c) {
        auto *title = new QLabel(QStringLiteral("%1--%2").arg(c * 20 + 1).arg(c * 20 + 20), this);
        title->setObjectName(QStringLiteral("label_title%1").arg(c + 1));
        grid->addWidget(title, 0, c);
    }
    for (int k = 1; k <= 20; ++k) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("label_key%1").arg(k));
        label->setFont(QFont(QStringLiteral("monospace")));
        // Labels fill each column top to bottom before moving right. For example, k = 7 lands in
        // row 1 + 6 % 4 = 3 and column 6 / 4 = 1.
        grid->addWidget(label, 1 + (k - 1) % 4, (k - 1) / 4);
        m_labels << label;
    }
}

void KeyPanel::showKey(const QString &keyLine, int examCodeLength)
{
    // With examCodeLength 9, the first ten characters are skipped.
    const QString codes = keyLine.mid(examCodeLength + 1);
    for (int k = 1; k <= m_labels.size(); ++k)
        m_labels[k - 1]->setText(codes.mid(5 * (k - 1), 5));
}

void KeyPanel::clearKey()
{
    for (QLabel *l : m_labels)
        l->clear();
}

// Any k outside 1..20 gives an empty string.
QString KeyPanel::labelText(int k) const { return k >= 1 && k <= m_labels.size() ? m_labels[k - 1]->text() : QString(); }

} // namespace reading
