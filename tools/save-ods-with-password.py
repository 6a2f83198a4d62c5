#!/usr/bin/python3
"""Saves a spreadsheet as .ods protected by a password, through a running LibreOffice.

Usage: tools/save-ods-with-password.py PIPE_NAME INPUT OUTPUT PASSWORD

LibreOffice must be listening on the named pipe (soffice --accept="pipe,name=PIPE_NAME;urp;").
Used by tools/make-ods-fixtures; runs with Debian's python3 and its uno module.
"""

import os
import pathlib
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe):
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    for _ in range(100):
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except Exception:  # not listening yet
            time.sleep(0.2)
    sys.exit("save-ods-with-password: LibreOffice does not answer on pipe " + pipe)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    pipe, source, target, password = sys.argv[1:]
    context = connect(pipe)
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    document = desktop.loadComponentFromURL(
        pathlib.Path(source).resolve().as_uri(), "_blank", 0, (prop("Hidden", True),))
    document.storeToURL(pathlib.Path(target).resolve().as_uri(),
                        (prop("FilterName", "calc8"), prop("Password", password)))
    document.close(True)
    try:
        desktop.terminate()
    except Exception:  # the bridge goes down with LibreOffice
        pass


main()
# Python's shutdown can crash the UNO library while the bridge is being torn down; the
# file is stored by now, so the process ends without it.
os._exit(0)
