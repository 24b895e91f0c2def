// SPDX-License-Identifier: MIT
// The slideshow: the switch starts and stops the timer, the slider sets its interval, and
// every tick turns forward by one spread (one image in single-page mode), wrapping to the
// first image after the last.
#include "input/PageWrap.h"
#include "input/SlideInterval.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

void TForm1::Switch1Switch()
{
    if (Switch1->isChecked()) {
        if (!tmrSlide->isActive()) // switching on a running show keeps its count
            tmrSlide->start();
    } else {
        tmrSlide->stop();
    }
}

void TForm1::pmnSlideOnOffClick()
{
    Switch1->setChecked(!Switch1->isChecked());
}

void TForm1::tbrSlideChange()
{
    const QString text = duofolio::slideIntervalText(tbrSlide->value());
    lblSlide->setText(text);
    const int ms = duofolio::slideIntervalMs(tbrSlide->value());
    if (ms != tmrSlide->interval())
        tmrSlide->setInterval(ms); // a running show restarts its count from now
    tbrSlide->setToolTip(text);
}

void TForm1::tmrSlideTimer()
{
    st.pageStep = duofolio::pageStepForMode(st.pageMode);
    pageMekuru(st.pageStep, +1);
    lblSlide->setText(duofolio::slideIntervalText(tbrSlide->value()));
}
