#!/usr/bin/env python3
"""Fails on a question asked, or a message box's answer read, outside the
one way the program asks (framework/Question.h).

Every question goes through CQuestion, which lets only an explicit Yes act:
a box with more than one button shown, or a button id of a box compared,
anywhere else could take Esc or the close button for a Yes again. The seam
that shows the boxes and the modal guard that ends them as a person would
are the only other places that name them. A dialog of the program's own that
asks Yes or No (its template's buttons) has No as its default button too, so
that Enter never acts.
"""
import os
import re
import sys

import check_layers

PRODUCT = ['framework', 'core', 'toolkit', 'app', 'mainwindow', 'exchange', 'sync', 'ZorvikanToolBar', 'desktop']
ALLOWED = {
    'framework/Question.cpp',    # the one way to ask
    'framework/ModalSeam.cpp',   # shows the system's box
    'framework/ModalSeam.h',
    'mainwindow/view/ModalGuard.cpp',  # ends an open box as a person would
}
NAMES = re.compile(r'\b(MB_YESNO|MB_YESNOCANCEL|MB_OKCANCEL|MB_RETRYCANCEL|MB_ABORTRETRYIGNORE|MB_CANCELTRYCONTINUE|'
                   r'IDYES|IDNO|IDRETRY|IDABORT|IDIGNORE|IDTRYAGAIN|IDCONTINUE|'
                   r'MessageBox[AW]|MessageBoxEx[AW]?|MessageBoxIndirect[AW]?)\b')
SOURCE = re.compile(r'\.(h|hpp|c|cpp|inl)$')
TEMPLATE = re.compile(r'\.(rc|rc2)$')
YES_DEFAULT = re.compile(r'^\s*DEFPUSHBUTTON\s+"&?Yes"')


def check(root):
    bad = []
    for top in PRODUCT:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if TEMPLATE.search(name):
                    bad.extend(check_template(os.path.join(folder, name), root))
                    continue
                if not SOURCE.search(name):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, '/')
                if relative in ALLOWED:
                    continue
                with open(path, encoding='latin-1') as f:
                    for number, line in enumerate(f, 1):
                        m = NAMES.search(line)
                        if m:
                            bad.append('%s:%d: %s outside the one way to ask (CQuestion, framework/Question.h)'
                                       % (relative, number, m.group(1)))
    return bad


def check_template(path, root):
    """A dialog template whose Yes is its default button."""
    relative = os.path.relpath(path, root).replace(os.sep, '/')
    with open(path, encoding='latin-1') as f:
        return ['%s:%d: Yes is the default button of a question: make No the default' % (relative, number)
                for number, line in enumerate(f, 1) if YES_DEFAULT.search(line)]


def main():
    return check_layers.run(check, 'questions', 'question(s) or answer(s) outside CQuestion',
                            'every question is asked through CQuestion')


if __name__ == '__main__':
    sys.exit(main())
