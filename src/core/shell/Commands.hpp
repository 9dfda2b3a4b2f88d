#pragma once
// The application's command table: one entry per command, holding its id (the action name), title,
// key, validation and action together. The menu bar, the keys, the context menu and the command
// listings all read it, and no other native code spells a command's id: they name the entry. An entry
// without an action cannot act; its item stays disabled.
//
// Every engine call a command makes is written in its entry, as the text sent to the engine.
#include <vector>

#include "core/shell/CommandRegistry.hpp"

namespace quova::Commands {

// The application menu.
extern const Command showAbout, checkForUpdates, showSettings, quit;
// File.
extern const Command newWindow, openDocument, openFolder, clearRecentDocuments, closeWindow, saveDocument,
    saveDocumentAs, revertDocument, slipSheet, batchSlipSheet, insertPages, extractSheets, exportCSV, exportExcel,
    exportTakeoff, exportDxf, exportFlattened, exportSummary, printDocument;
// Edit.
extern const Command undo, redo, cut, copyCommand, paste, duplicateSelection, deleteSelection, find, findNext,
    findPrevious, searchSelectedText, highlightText, underlineText, strikeoutText, selectAll, deselect;
// View.
extern const Command zoomIn, zoomOut, fitPage, fitWidth, actualSize, nextSheet, previousSheet, firstSheet, lastSheet,
    goToSheet, toggleToolPalette, toggleSidebar, toggleList, toggleInspector, placeSheets, overlayPanels, toggleMarkups, toggleInvertDrawing,
    toggleCollaborators, toggleLayer, compareWith, compareDocuments, comparePrev, compareNext, compareStop,
    toggleFullScreen, largerThumbnails, smallerThumbnails;
// Sheets.
extern const Command rotateSheetsRight, rotateSheetsLeft, moveSheetsUp, moveSheetsDown, moveSheetsTo, deleteSheets,
    addBookmark, bookmarksFromSheetLabels;
// Tools; Choose Tool takes the tool's id and has one item per catalogue tool.
extern const Command chooseTool, useStamp, createStamp, setScale, removeViewports, autoLink, detectSheetNumbers,
    showSheetIndex, importToolSet, toggleSnap;
// Markups.
extern const Command insertLegend, cutOutFromArea, revisionCloud, revisionSchedule, insertRevisionSchedule,
    bookmarkMarkup, bringToFront, sendToBack, lockSelection, flattenSelected, flattenAll, unflatten, setStatus,
    removeCompareClouds;
// Sync.
extern const Command syncJoin, syncConnectDoc, syncPull, syncHistory, syncDisconnectDoc, syncForget;
// Window.
extern const Command minimize, zoom, arrangeInFront, showWelcome;
// Help.
extern const Command showHelp, toggleKeyboardShortcuts, toggleCommandPalette, showOnlineDocs, reportBug;

// The drawing's context menu; the markup and status items take the kind or the status.
extern const Command contextCopyText, contextMarkupText, contextMarkForRedaction, contextSearchText,
    contextFollowLink, contextEditLink, contextRemoveLink, contextDelete, contextDuplicate, contextAddToToolChest,
    contextAddLink, contextBookmark, contextBringToFront, contextSendToBack, contextSetStatus, contextLock,
    contextFitPage, contextSetScale;

// The menu bar's entries in menu order, and the context menu's.
const std::vector<const Command*>& menuBar();
const std::vector<const Command*>& contextMenu();

}  // namespace quova::Commands
