// The pictures the program carries (row mark, wait window banner, the pictures of the small
// windows), drawn at run time so that no image file has to be shipped.
#pragma once

#include <QPixmap>

namespace qm {

// The red luggage tag, 16 x 15, that marks a row whose object carries data.
const QPixmap& rowMarkPicture();
// The program's icon: a quill over a tag.
QPixmap applicationPicture(int size);

QPixmap waitPicture(QSize size);       // banner of the wait window
QPixmap sponsorPicture(QSize size);    // sponsor window
QPixmap chatGroupPicture(QSize size);  // chat-group window
QPixmap guidePicture(QSize size);      // first-run guide

}  // namespace qm
