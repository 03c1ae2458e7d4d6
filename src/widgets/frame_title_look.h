#pragma once

class QApplication;

// Group box titles sit on the frame's top line, as the desktop draws them,
// instead of above a frame that starts one text line lower; the controls laid
// out in dialog units inside the frame then clear its top edge at any scale.
void installFrameTitleLook(QApplication& app);
