#pragma once

#include "core/shell/FenetreFille.h"

#include <QImage>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class TDataModuleBramVale;

// The picture of the current article of the shared article table, wherever it is moved: the
// data module hands it the article's picture file and has it read again. Only one is open.
// A missing file leaves the drawing area hidden; a picture that cannot be shown is said in a
// short line inside the window, never in a box.
class TFormImage : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/ImageArticle.htm");

    explicit TFormImage(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormImage() override;

    // Reads the data module's picture file and shows it.
    void lecture();
    // Draws the source into the display at the drawing area's size and shows it.
    void AfficheImage();
    // Where a picture of that size goes in an area of that size: scaled to fit (enlarged too),
    // centred, each side taken as at least 8 pixels.
    static QRect placeImage(QSize source, QSize zone);

    const QString& fichierImage() const { return fichierImage_; }
    const QImage& source() const { return source_; }
    const QImage& affichage() const { return affichage_; }
    // The rectangle of the display the picture was last drawn into; empty with no picture.
    QRect rectangleImage() const { return place_; }

public slots:
    void BitBtnFermerClick();

protected:
    void FormActivate() override;

private:
    class Zone;
    friend class Zone;
    // The display at the area's size: the button-face colour, and the picture when there is one.
    void composeAffichage();
    void montreMessage(const QString& court, const QString& detail);

    TDataModuleBramVale& data_;
    Zone* Image1_ = nullptr;
    QLabel* LabelMessage_ = nullptr;
    QLabel* LabelTaille_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
    QString fichierImage_;
    QImage source_;
    QImage affichage_;
    QRect place_;
};
