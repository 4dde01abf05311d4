// Precompiled Qt headers shared by the library, the program and the tests.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#endif
