#pragma once

#include <QColor>
#include <QWidget>

// A sample of the frame's background: a gradient from the top colour down to the bottom one.
class TPanelDegrade : public QWidget {
    Q_OBJECT
public:
    explicit TPanelDegrade(QWidget* parent = nullptr);

    void setCouleurs(const QColor& haut, const QColor& bas);
    QColor haut() const { return haut_; }
    QColor bas() const { return bas_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor haut_, bas_;
};
