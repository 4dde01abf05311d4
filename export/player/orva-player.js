/*
 * ORVA lesson player: shows a book exported as player XML (bookdata.xml with
 * bookinfo.xml, or jqBookData.xml) page by page, in plain JavaScript.
 *
 *   ORVAPlayer.start(element, {book: "jqBookData.xml", info: "bookinfo.xml"})
 *       reads the XML beside the page and shows its Contents page;
 *   ORVAPlayer.create(element).showBook(bookXmlText, infoXmlText)
 *       shows a book handed over as text (a viewer inside the authoring program).
 *
 * A host (the authoring program's previewer) can take the navigation over:
 * player.setHost({navigate: function (name) {}, lesson: function (id) {}}) makes
 * Contents, Next, Back and the page links ask the host for the page instead of moving;
 * the host answers with storeBook(bookXmlText) and showPage(pageXmlText), and the
 * pictures then come from the folder of the book file named in the book's INFO. A host
 * may send first a book marked PARTIAL="True" that holds the INFO and the one page to
 * show, whole, and the list of every page after it: the page shows at once, and until
 * the list has come any page the student asks for goes to the host. A page
 * the host could not make well-formed comes as <PAGE ID=".." UNREADABLE="True"/>, and the
 * player says in its place that it cannot be shown. With a host, Next and the branches
 * may also lead to the pages only the program's player has ("Lesson Completed", "About
 * this lesson"): the host answers them.
 *
 * The shown page's name is on the document as data-page-id (data-popup-id while a
 * pop-up page is open). Page text is copied element by element through a list of
 * allowed elements and attributes, so a book's text cannot run script in the reader.
 *
 * Question pages (choices, check boxes, boards, text entry, sliders, flash cards,
 * hangman) and pop-up pages are drawn and graded by the HTML lesson's engine,
 * orva-lesson.js, which the page loads first: the player hands it the values the HTML
 * lesson's script block would set, read from the page's element, and follows its links
 * and branches by page name.
 */
(function (global) {
    'use strict';

    var ELEMENTS = toSet('A B BIG BLOCKQUOTE BR CAPTION CENTER CODE DD DIV DL DT EM FONT ' +
        'H1 H2 H3 H4 H5 H6 HR I IMG LI OL P PRE S SMALL SPAN STRIKE STRONG SUB SUP TABLE ' +
        'TBODY TD TFOOT TH THEAD TR TT U UL');
    var DROPPED = toSet('SCRIPT STYLE IFRAME OBJECT EMBED APPLET FORM INPUT BUTTON SELECT ' +
        'TEXTAREA LINK META BASE FRAME FRAMESET NOTES NOTESREVIEWER MACROS');
    var ATTRIBUTES = toSet('ALIGN ALT BGCOLOR BORDER CELLPADDING CELLSPACING COLOR COLSPAN FACE ' +
        'HEIGHT NOWRAP ROWSPAN SIZE STYLE TITLE VALIGN WIDTH');

    function toSet(names) {
        var set = {};
        names.split(' ').forEach(function (name) { set[name] = true; });
        return set;
    }

    function upper(name) {
        return String(name || '').toUpperCase();
    }

    function childElements(node, name) {
        var found = [];
        for (var child = node.firstChild; child; child = child.nextSibling) {
            if (child.nodeType === 1 && (!name || upper(child.nodeName) === name)) found.push(child);
        }
        return found;
    }

    function firstChild(node, name) {
        return childElements(node, name)[0] || null;
    }

    function attribute(node, name) {
        if (!node || !node.attributes) return '';
        for (var i = 0; i < node.attributes.length; i++) {
            if (upper(node.attributes[i].name) === name) return node.attributes[i].value;
        }
        return '';
    }

    function make(tag, className, text) {
        var element = document.createElement(tag);
        if (className) element.className = className;
        if (text) element.textContent = text;
        return element;
    }

    // A link of the book: a page ("jump://", "popup://" or a bare name), a web page, or
    // something the player does not follow.
    function linkTarget(href) {
        var value = String(href || '').trim();
        var lower = value.toLowerCase();
        var scheme = lower.indexOf('://');
        if (lower.indexOf('jump://') === 0) return {kind: 'page', name: value.substring(7)};
        if (lower.indexOf('popup://') === 0) return {kind: 'popup', name: value.substring(8)};
        if (lower.indexOf('lesson://') === 0) return {kind: 'lesson', id: value.substring(9)};
        if (lower.indexOf('http://') === 0 || lower.indexOf('https://') === 0) {
            return {kind: 'web', url: value};
        }
        if (scheme === 0) return {kind: 'page', name: value.substring(3)};
        if (value === '' || scheme > 0 || /^[a-z][a-z0-9+.-]*:/i.test(value) ||
            lower.indexOf('.htm') >= 0) {
            return {kind: 'none'};
        }
        return {kind: 'page', name: value};
    }

    // A picture of the lesson (or a web or inline picture) as an address; base is the
    // address of the folder the book's media are in, "" for the folder of the page. The
    // book XML names a medium by its path below that folder, as the disk spells it; a
    // picture keeps that place. A path that could lead out of the folder (".", "..", an
    // empty step, a full path) or any other kind of address names nothing.
    function pictureAddress(src, base) {
        var value = String(src || '').trim();
        if (/^(https?:\/\/|data:image\/)/i.test(value)) return value;
        if (value === '' || /^[a-z][a-z0-9+.-]*:/i.test(value)) return '';
        var steps = value.replace(/\\/g, '/').split('/');
        for (var i = 0; i < steps.length; i++) {
            if (steps[i] === '' || steps[i] === '.' || steps[i] === '..') return '';
            steps[i] = encodeURIComponent(steps[i]);
        }
        return (base || '') + steps.join('/');
    }

    // A style of the book's text without what would fetch a file or an address: url(),
    // image-set() and their like, and variables, which could carry them. The browser's own
    // reading of the style decides, so escapes and comments hide nothing.
    var FETCHING = /url\(|image-set\(|image\(|var\(|attr\(|expression\(/i;
    function safeStyle(text) {
        var style = document.createElement('span').style;
        style.cssText = text;
        for (var i = style.length - 1; i >= 0; i--) {
            var property = style[i];
            if (property.indexOf('--') === 0 || FETCHING.test(style.getPropertyValue(property))) {
                style.removeProperty(property);
            }
        }
        return FETCHING.test(style.cssText) ? '' : style.cssText;
    }

    // The address of the folder that holds a file named by its full path ("/books/a.ovx",
    // "C:\\Books\\a.ovx"), ending in "/"; "" when the path names no folder.
    function folderAddress(path) {
        var value = String(path || '').trim().replace(/\\/g, '/');
        var slash = value.lastIndexOf('/');
        if (slash < 0) return '';
        var parts = value.substring(0, slash).split('/').map(function (part) {
            return /^[A-Za-z]:$/.test(part) ? part : encodeURIComponent(part);
        });
        var folder = parts.join('/');
        return 'file://' + (folder.charAt(0) === '/' ? '' : '/') + folder + '/';
    }

    // ---- question pages as the lesson's engine reads them ----

    // The engine's kind of page for a page type and style, as the HTML lesson chooses its
    // templates; "" for the pages the player shows itself.
    var QUESTION_KINDS = {
        'multiple choice/choose list': 'mc', 'multiple choice/choose buttons': 'mc',
        'multiple choice/choose multibuttons': 'mc', 'multiple choice/check boxes': 'cb',
        'multiple choice/radio buttons': 'cb', 'multiple choice/check boxes set': 'cbset',
        'prioritize/pmatch': 'mp', 'prioritize/pdrag': 'drag', 'prioritize/porder': 'drag',
        'text entry/text short answer': 'sa', 'text entry/text essay': 'essay',
        'text entry/text select': 'teselect', 'game/flashcard': 'flashcrd', 'game/hangman': 'hangman'
    };

    var UNREADABLE_PAGE = 'This page cannot be shown: its markup is broken beyond repair. ' +
        'Correct the page in the editor.';

    var PLAYER_ONLY = {'about this lesson': true, 'lesson completed': true};

    function isPopupPage(page) {
        return attribute(page, 'TYPE').toLowerCase() === 'pop-up page';
    }

    function questionKind(page) {
        var type = attribute(page, 'TYPE').toLowerCase();
        if (type === 'slider') return 'sliders';
        return QUESTION_KINDS[type + '/' + attribute(page, 'STYLE').toLowerCase()] || '';
    }

    var VOID_ELEMENTS = toSet('AREA BASE BR COL EMBED HR IMG INPUT LINK META PARAM SOURCE TRACK WBR');

    // The markup an element of the page holds, as HTML text for the engine's allow-list
    // copy. An empty element is written with its end tag: read as HTML, "<B/>" would
    // open a B that holds the rest of the text.
    function markup(node) {
        var out = '';
        for (var child = node ? node.firstChild : null; child; child = child.nextSibling) {
            if (child.nodeType === 3 || child.nodeType === 4) out += escapeText(child.nodeValue);
            if (child.nodeType !== 1) continue;
            var name = child.nodeName;
            out += '<' + name;
            for (var i = 0; i < child.attributes.length; i++) {
                out += ' ' + child.attributes[i].name + '="' + escapeText(child.attributes[i].value).replace(/"/g, '&quot;') + '"';
            }
            out += '>';
            if (!VOID_ELEMENTS[upper(name)]) out += markup(child) + '</' + name + '>';
        }
        return out;
    }

    function escapeText(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    }

    function texts(page, name) {
        return childElements(page, name).map(function (node) { return node.textContent; });
    }

    function markups(page, name) {
        return childElements(page, name).map(markup);
    }

    function textOf(page, name) {
        var node = firstChild(page, name);
        return node ? node.textContent : '';
    }

    function feedback(text, grade, next) {
        return new global.ORVA.FEEDBACK(text, upper(grade) || 'INFO', String(next || '').trim());
    }

    // A response element (RIGHT, WRONG) with its text and the page it leads to.
    function response(page, name, grade) {
        var node = firstChild(page, name);
        return feedback(markup(node), grade, attribute(node, 'NEXTPAGE'));
    }

    // The general FEEDBACK element: the one that names no cell.
    function generalFeedback(page) {
        return childElements(page, 'FEEDBACK').filter(function (node) {
            return !attribute(node, 'BUTTON') && !attribute(node, 'DETAIL');
        })[0] || null;
    }

    // The feedback cells by "detail-button".
    function cells(page) {
        var found = {};
        childElements(page, 'FEEDBACK').forEach(function (node) {
            var key = (+attribute(node, 'DETAIL') || 0) + '-' + (+attribute(node, 'BUTTON') || 0);
            if (key !== '0-0') found[key] = node;
        });
        return found;
    }

    function pageNext(page) {
        return attribute(page, 'NEXTPAGEDISABLED').toLowerCase() === 'true' ? '' : attribute(page, 'NEXTPAGE');
    }

    // The values every question page has: its name, next page and question.
    function common(page, extra) {
        var values = {title: attribute(page, 'ID'), next: pageNext(page), ques: markup(firstChild(page, 'QUESTION')),
                      hints: markups(page, 'HINT')};
        values.text = values.ques;
        Object.keys(extra).forEach(function (key) { values[key] = extra[key]; });
        return values;
    }

    function grading(page, extra) {
        extra.right = response(page, 'RIGHT', 'RIGHT');
        extra.wrong = response(page, 'WRONG', 'WRONG');
        return common(page, extra);
    }

    function choices(page) {
        var style = attribute(page, 'STYLE').toLowerCase();
        var justButtons = style === 'choose buttons';
        var buttons = texts(page, 'BUTTON');
        var details = markups(page, 'DETAIL');
        var general = markup(generalFeedback(page));
        var byCell = cells(page);
        var list = [];
        var rows = justButtons ? 1 : details.length;
        var columns = style === 'choose list' ? 1 : buttons.length;
        for (var d = 1; d <= rows; d++) {
            for (var b = 1; b <= columns; b++) {
                var cell = byCell[d + '-' + b];
                list.push(feedback(markup(cell) + general, attribute(cell, 'GRADE'), attribute(cell, 'NEXTPAGE')));
            }
        }
        return common(page, {justbuttons: justButtons, multiplebuttons: style === 'choose multibuttons',
                             buttons: buttons, details: details, feedback: list});
    }

    function checkBoxes(page) {
        var captions = texts(page, 'BUTTON');
        var questions = markups(page, 'DETAIL');
        var checked = {};
        textOf(page, 'CHECKS').split(',').forEach(function (pair) {
            var parts = pair.split('-');
            checked[(+parts[0] || 0) + '-' + (+parts[1] || 0)] = true;
        });
        var grade = [];
        questions.forEach(function (question, d) {
            captions.forEach(function (caption, b) { grade.push(checked[(d + 1) + '-' + (b + 1)] ? 1 : 0); });
        });
        return grading(page, {radiostyle: attribute(page, 'STYLE').toLowerCase() === 'radio buttons',
                              caption: captions, question: questions, grade: grade});
    }

    function checkBoxesSet(page) {
        var questions = markups(page, 'DETAIL');
        var byCell = cells(page);
        var right = firstChild(page, 'RIGHT');
        return common(page, {
            question: questions,
            right: markup(right),
            rightpage: attribute(right, 'NEXTPAGE'),
            feedbackIfChecked: questions.map(function (q, d) { return markup(byCell[(d + 1) + '-1']); }),
            feedbackIfUnchecked: questions.map(function (q, d) { return markup(byCell[(d + 1) + '-2']); }),
            mustcheck: questions.map(function (q, d) {
                return upper(attribute(byCell[(d + 1) + '-1'], 'GRADE')) === 'RIGHT' ? 1 : 0;
            })
        });
    }

    function matchBoard(page) {
        return grading(page, {
            lefts: childElements(page, 'ITEM').map(function (item) {
                return new global.ORVA.Item(item.textContent, (+attribute(item, 'CATEGORY') || 0) - 1);
            }),
            rights: texts(page, 'CATEGORY'),
            shuffleleft: textOf(page, 'SHUFFLE').toLowerCase() === 'true'
        });
    }

    // Items of a "PDrag" page that is not ordered have no place; any other item in a
    // category has the next place in the page's order.
    function dragBoard(page) {
        var unordered = attribute(page, 'STYLE').toLowerCase() === 'pdrag' &&
                        textOf(page, 'ORDERED').toLowerCase() !== 'true';
        var order = 0;
        var items = childElements(page, 'ITEM').map(function (item) {
            var category = +attribute(item, 'CATEGORY') || 0;
            var place = unordered || category === 0 ? -1 : order++;
            return new global.ORVA.Item(item.textContent, place, category);
        });
        var boxes = [new global.ORVA.Box(textOf(page, 'ITEMS'))].concat(texts(page, 'CATEGORY').map(function (c) {
            return new global.ORVA.Box(c);
        }));
        if (boxes.length === 1) boxes.push(new global.ORVA.Box('Items in order'));
        return grading(page, {items: items, boxes: boxes});
    }

    function shortAnswer(page) {
        return common(page, {
            response: childElements(page, 'ANSWER').map(function (answer) {
                var phrases = attribute(answer, 'MATCHES').split('{TAB}').map(function (p) { return p.trim(); });
                return new global.ORVA.MATCH(attribute(answer, 'MATCHSTYLE'), phrases.join('\t'), markup(answer),
                                             upper(attribute(answer, 'GRADE')) || 'INFO', attribute(answer, 'NEXTPAGE'));
            }),
            wrong: response(page, 'WRONG', 'WRONG')
        });
    }

    function essay(page) {
        return common(page, {initialtext: textOf(page, 'INITIALTEXT'), correcttext: textOf(page, 'CORRECTTEXT'),
                             feedback: markup(generalFeedback(page))});
    }

    function textSelect(page) {
        return grading(page, {initialtext: textOf(page, 'INITIALTEXT'), correcttext: textOf(page, 'CORRECTTEXT'),
                              slackbefore: +textOf(page, 'SLACKWORDSBEFORE') || 0,
                              slackafter: +textOf(page, 'SLACKWORDSAFTER') || 0});
    }

    function sliders(page) {
        return common(page, {
            captions: texts(page, 'SLIDER'),
            feedback: childElements(page, 'DIVISION').map(function (division) {
                return feedback(markup(division), attribute(division, 'GRADE'), attribute(division, 'NEXTPAGE'));
            }),
            style: upper(attribute(page, 'STYLE')),
            defaultfeedback: feedback(markup(generalFeedback(page)), 'INFO', ''),
            phrases: texts(page, 'PHRASE'),
            MIN: +textOf(page, 'MIN') || 0,
            MAX: +textOf(page, 'MAX') || 0
        });
    }

    function flashCards(page) {
        var deck = firstChild(page, 'FLASHCARD');
        return common(page, {text: markup(firstChild(page, 'TEXT')),
                             questions: deck ? texts(deck, 'QUESTION') : [],
                             answers: deck ? texts(deck, 'ANSWER') : []});
    }

    // The phrases as the HTML lesson's table: the topic, then notes and phrase a row.
    function hangman(page) {
        var game = firstChild(page, 'HANGMAN');
        var table = '<table><tr><td colspan=2>' + escapeText(game ? textOf(game, 'TOPIC') : '') + '</td></tr>';
        (game ? childElements(game, 'PHRASE') : []).forEach(function (phrase) {
            table += '<tr><td>' + escapeText(attribute(phrase, 'NOTES')) + '</td><td>' +
                     escapeText(attribute(phrase, 'ITEM')) + '</td></tr>';
        });
        return common(page, {text: table + '</table>'});
    }

    // A pop-up page: its text with its grade, as the HTML lesson shows it.
    function popup(page) {
        return {title: attribute(page, 'ID'), text: markup(firstChild(page, 'TEXT')),
                style: upper(attribute(page, 'STYLE')) || 'INFO'};
    }

    var PageValues = {
        popup: popup, mc: choices, cb: checkBoxes, cbset: checkBoxesSet, mp: matchBoard, drag: dragBoard,
        sa: shortAnswer, essay: essay, teselect: textSelect, sliders: sliders, flashcrd: flashCards,
        hangman: hangman
    };

    function Player(root) {
        this.root = root;
        this.pages = {};
        this.order = [];
        this.history = [];
        this.current = null;
        this.title = '';
        this.host = null;
        this.pendingBack = null;
        this.mediaBase = '';
        this.answers = {};
        // Whether the book's list of pages has come (a partial book has one page only).
        this.listed = true;
        this.build();
    }

    // Lets a host decide where the player goes (see the top of this file).
    Player.prototype.setHost = function (host) {
        this.host = host;
    };

    // A host that moves through the book with buttons of its own hides the player's.
    Player.prototype.showNavigation = function (shown) {
        this.nav.style.display = shown ? '' : 'none';
    };

    // The host's Grade: the shown page checks the student's answer as its own button does.
    Player.prototype.grade = function () {
        var check = this.pageArea.querySelector('.orva-check');
        if (check && !check.disabled) check.click();
    };

    Player.prototype.build = function () {
        var self = this;
        this.root.textContent = '';
        this.root.classList.add('orva-player');
        var bar = make('header', 'orva-bar');
        this.heading = make('h1', 'orva-title');
        this.score = make('span', 'orva-score');
        this.score.id = 'orva-score';
        this.score.hidden = true;
        var nav = make('nav', 'orva-nav');
        this.contentsButton = this.button(nav, 'orva-contents', 'Contents', function () {
            self.follow('Contents');
        });
        this.backButton = this.button(nav, 'orva-back', 'Back', function () { self.back(); });
        this.nextButton = this.button(nav, 'orva-next', 'Next', function () { self.next(); });
        bar.appendChild(this.heading);
        bar.appendChild(this.score);
        bar.appendChild(nav);
        this.nav = nav;
        this.message = make('p', 'orva-message');
        this.message.hidden = true;
        this.pageArea = make('main', 'orva-page');
        this.popup = make('div', 'orva-popup');
        this.popup.hidden = true;
        var box = make('div', 'orva-popup-box');
        this.button(box, 'orva-popup-close', 'Close', function () { self.closePopup(); });
        this.popupArea = make('div', 'orva-popup-page');
        box.appendChild(this.popupArea);
        this.popup.appendChild(box);
        [bar, this.message, this.pageArea, this.popup].forEach(function (part) {
            self.root.appendChild(part);
        });
        this.root.addEventListener('click', function (event) { self.linkClicked(event); });
        this.updateButtons();
    };

    Player.prototype.button = function (parent, id, caption, action) {
        var button = make('button', 'orva-button', caption);
        button.type = 'button';
        button.id = id;
        button.addEventListener('click', action);
        parent.appendChild(button);
        return button;
    };

    Player.prototype.say = function (text) {
        this.message.textContent = text;
        this.message.hidden = !text;
    };

    Player.prototype.parse = function (text, label) {
        var doc = new DOMParser().parseFromString(text, 'application/xml');
        if (doc.getElementsByTagName('parsererror').length > 0) {
            throw new Error('The lesson file ' + label + ' is not well-formed XML.');
        }
        return doc;
    };

    // The root element of a text the host handed over: read as XML, or, when an entity
    // XML does not know slipped through, by the HTML reader.
    Player.prototype.parseHosted = function (text, rootName) {
        var doc = new DOMParser().parseFromString(text, 'application/xml');
        if (doc.getElementsByTagName('parsererror').length === 0) return doc.documentElement;
        var root = new DOMParser().parseFromString(text, 'text/html')
            .getElementsByTagName(rootName)[0];
        if (!root) throw new Error('The ' + rootName.toLowerCase() + ' sent to the player cannot be read.');
        return root;
    };

    // Shows a book given as XML text; info is the separate book information, if any.
    Player.prototype.showBook = function (bookText, infoText) {
        var book = this.parse(bookText, 'with the pages');
        this.keepBook(book.documentElement,
                      infoText ? this.parse(infoText, 'with the book information').documentElement : null);
        if (!this.go('Contents', false) && this.order.length > 0) this.go(this.order[0], false);
    };

    // Keeps a book the host sent (the pages already visited stay in the history, their
    // answers in the score, the page shown stays whole); the host then sends the page to
    // show, unless the book is a partial one, whose page shows at once.
    Player.prototype.storeBook = function (bookText) {
        var root = this.parseHosted(bookText, 'BOOK');
        var partial = attribute(root, 'PARTIAL').toLowerCase() === 'true';
        var history = this.history;
        var current = this.current;
        var shown = current ? this.page(current) : null;
        var answers = this.answers;
        var pendingBack = this.pendingBack;
        var info = this.keepBook(root, null);
        var self = this;
        var kept = function (name) { return partial || self.page(name) !== null; };
        this.listed = !partial;
        this.history = history.filter(kept);
        this.current = current && kept(current) ? current : null;
        if (this.current && shown) this.pages[this.current.toLowerCase()] = shown;
        if (partial) this.pendingBack = pendingBack;
        Object.keys(answers).forEach(function (key) { if (kept(key)) self.answers[key] = answers[key]; });
        this.showScore();
        var location = info ? firstChild(info, 'OVXLOCATION') : null;
        this.mediaBase = location ? folderAddress(location.textContent) : '';
        if (!this.current) this.stopDrawing(this.pageArea, true);
        var page = partial ? firstChild(root, 'PAGE') : null;
        if (page) this.showPageElement(page);
        this.updateButtons();
    };

    // Caches the pages of a book and shows its title; answers the book information.
    Player.prototype.keepBook = function (root, info) {
        info = info || firstChild(root, 'INFO');
        this.pages = {};
        this.order = [];
        var self = this;
        childElements(root, 'PAGE').forEach(function (page) {
            var name = attribute(page, 'ID');
            var key = name.toLowerCase();
            if (!(key in self.pages)) {
                self.pages[key] = page;
                self.order.push(name);
            }
        });
        this.title = info ? (firstChild(info, 'TITLE') || {textContent: ''}).textContent : '';
        this.heading.textContent = this.title;
        this.history = [];
        this.current = null;
        this.pendingBack = null;
        this.answers = {};
        this.listed = true;
        this.showScore();
        this.say('');
        return info;
    };

    // Shows a page the host sent, keeping it in place of the book's older copy; a pop-up
    // page opens over the page shown.
    Player.prototype.showPage = function (pageText) {
        this.showPageElement(this.parseHosted(pageText, 'PAGE'));
    };

    Player.prototype.showPageElement = function (page) {
        var name = attribute(page, 'ID');
        var key = name.toLowerCase();
        if (!(key in this.pages)) this.order.push(name);
        this.pages[key] = page;
        if (attribute(page, 'TYPE').toLowerCase() === 'pop-up page') {
            this.showPopup(name);
            return;
        }
        var back = this.pendingBack !== null && this.pendingBack.toLowerCase() === key;
        this.pendingBack = null;
        if (back) this.history.pop();
        var current = this.current || '';
        this.go(name, !back && current.toLowerCase() !== key);
    };

    // Goes to a page the student asked for: the host decides, or the player goes there.
    Player.prototype.follow = function (name) {
        if (this.host) {
            this.host.navigate(String(name || '').trim());
            return;
        }
        this.go(name, true);
    };

    Player.prototype.page = function (name) {
        return this.pages[String(name || '').trim().toLowerCase()] || null;
    };

    Player.prototype.go = function (name, remember) {
        var page = this.page(name);
        if (!page) return false;
        this.closePopup();
        if (remember && this.current) this.history.push(this.current);
        this.current = attribute(page, 'ID');
        this.render(page, this.pageArea);
        document.documentElement.setAttribute('data-page-id', this.current);
        this.updateButtons();
        if (global.scrollTo) global.scrollTo(0, 0);
        return true;
    };

    Player.prototype.next = function () {
        var page = this.page(this.current);
        if (page && this.reachable(pageNext(page))) this.follow(pageNext(page));
    };

    Player.prototype.back = function () {
        if (this.host) {
            if (this.history.length === 0) return;
            this.pendingBack = this.history[this.history.length - 1];
            this.host.navigate(this.pendingBack);
            return;
        }
        while (this.history.length > 0) {
            if (this.go(this.history.pop(), false)) return;
        }
    };

    // A page of the book, or one of those only the program's player has, which the program
    // answers itself when it hosts the player.
    Player.prototype.reachable = function (name) {
        if (!name) return false;
        if (this.page(name) !== null) return true;
        if (this.host && !this.listed) return true;
        return !!this.host && PLAYER_ONLY[String(name).trim().toLowerCase()] === true;
    };

    Player.prototype.updateButtons = function () {
        var page = this.page(this.current);
        this.nextButton.disabled = !page || !this.reachable(pageNext(page));
        this.backButton.disabled = this.history.length === 0;
        this.contentsButton.disabled = !this.reachable('Contents');
    };

    Player.prototype.showPopup = function (name) {
        var page = this.page(name);
        if (!page) return;
        this.render(page, this.popupArea);
        this.popup.hidden = false;
        document.documentElement.setAttribute('data-popup-id', attribute(page, 'ID'));
    };

    Player.prototype.closePopup = function () {
        this.popup.hidden = true;
        this.stopDrawing(this.popupArea, true);
        document.documentElement.removeAttribute('data-popup-id');
    };

    Player.prototype.linkClicked = function (event) {
        var link = event.target.closest ? event.target.closest('a[data-orva-link]') : null;
        if (!link || !this.root.contains(link)) return;
        var target = linkTarget(link.getAttribute('data-orva-link'));
        event.preventDefault();
        if (this.host) {
            // The program shows pop-ups as it shows pages, and runs only the lessons it lists.
            if (target.kind === 'page' || target.kind === 'popup') this.follow(target.name);
            if (target.kind === 'lesson' && this.host.lesson) this.host.lesson(target.id);
            return;
        }
        if (target.kind === 'web') global.open(target.url, '_blank', 'noopener');
        if (target.kind === 'page') this.go(target.name, true);
        if (target.kind === 'popup') this.showPopup(target.name);
    };

    // ---- one page ----

    Player.prototype.render = function (page, area) {
        this.stopDrawing(area, false);
        area.textContent = '';
        var name = attribute(page, 'ID');
        area.appendChild(make('h2', 'orva-page-name', name));
        if (attribute(page, 'UNREADABLE').toLowerCase() === 'true') {
            area.appendChild(make('p', 'orva-message orva-unreadable', UNREADABLE_PAGE));
            return;
        }
        var kind = questionKind(page) || (area === this.popupArea && isPopupPage(page) ? 'popup' : '');
        if (kind && global.ORVA) {
            var host = this.lessonHost(PageValues[kind](page));
            var self = this;
            host.close = function () { self.closePopup(); };
            global.ORVA.draw(kind, area.appendChild(make('div')), host);
        } else {
            this.staticParts(page, area);
        }
        var picture = firstChild(page, 'PICTURE');
        if (picture) area.appendChild(this.picture(picture, firstChild(page, 'MAP')));
    };

    // What the lesson's engine asks of the player while it shows a question page: the
    // page's values, and its links and branches go by page name through the player.
    Player.prototype.lessonHost = function (values) {
        var self = this;
        return {
            values: values,
            chrome: false,
            link: function (href) {
                var target = linkTarget(href);
                if (target.kind === 'page') return {call: 'jumphtml', url: target.name};
                if (target.kind === 'popup') return {call: 'pophtml', url: target.name};
                if (target.kind === 'lesson') return {call: 'lesson', url: target.id};
                if (target.kind === 'web') return {call: 'web', url: target.url};
                return {call: 'none', url: ''};
            },
            canGo: function (name) { return self.reachable(name); },
            jump: function (name) { self.follow(name); },
            popup: function (name) {
                if (self.host) self.follow(name); else self.showPopup(name);
            },
            follow: function (call) {
                if (call.call === 'lesson' && self.host && self.host.lesson) self.host.lesson(call.url);
                if (call.call === 'web' && !self.host) global.open(call.url, '_blank', 'noopener');
            },
            media: function (address) { return pictureAddress(address, self.mediaBase); },
            graded: function (grade) { self.graded(values.title, grade); }
        };
    };

    // The score of the pages scored in "Totals", as the program's score panel counts it: a
    // page's last answer, right or not; information is no answer.
    Player.prototype.graded = function (name, grade) {
        var page = this.page(name);
        if (!questionKind(page)) return;
        var categories = attribute(page, 'SCORING').split(';').map(function (c) { return c.trim().toLowerCase(); });
        if (!page || categories.indexOf('totals') < 0 || grade === 'INFO') return;
        this.answers[name.toLowerCase()] = grade === 'RIGHT';
        this.showScore();
    };

    Player.prototype.showScore = function () {
        var answers = this.answers;
        var answered = Object.keys(answers);
        var right = answered.filter(function (key) { return answers[key]; }).length;
        this.score.hidden = answered.length === 0;
        this.score.textContent = answered.length === 0 ? '' :
            'Score: ' + Math.floor(right * 100 / answered.length) + '% (' + right + ' of ' + answered.length + ')';
        document.documentElement.setAttribute('data-score', right + '/' + answered.length);
    };

    Player.prototype.staticParts = function (page, area) {
        var toc = firstChild(page, 'TOC');
        if (toc) this.copyInSlices(toc, area.appendChild(make('div', 'orva-toc')), area);
        var self = this;
        ['TOPIC', 'TEXT', 'QUESTION', 'TOPICS'].forEach(function (tag) {
            var part = firstChild(page, tag);
            if (part) area.appendChild(self.richText(part, 'orva-' + tag.toLowerCase()));
        });
        this.items(page, area);
    };

    // A Topics page's subtopics as links; question pages are the lesson engine's.
    Player.prototype.items = function (page, area) {
        var self = this;
        var subtopics = childElements(page, 'SUBTOPIC');
        if (subtopics.length === 0) return;
        var list = make('ul', 'orva-items orva-subtopics');
        subtopics.forEach(function (subtopic) {
            var item = make('li');
            item.appendChild(self.link(attribute(subtopic, 'HREF'), subtopic.textContent));
            list.appendChild(item);
        });
        area.appendChild(list);
    };

    Player.prototype.link = function (href, caption) {
        var anchor = make('a', '', caption);
        var target = linkTarget(href);
        anchor.setAttribute('data-orva-link', href);
        anchor.href = target.kind === 'web' ? target.url : '#';
        if (target.kind === 'web') anchor.rel = 'noopener';
        return anchor;
    };

    // The XHTML of a page part copied into the document through the allowed lists.
    Player.prototype.richText = function (node, className) {
        var block = make('div', className);
        this.copyChildren(node, block);
        return block;
    };

    Player.prototype.copyChildren = function (from, to) {
        for (var child = from.firstChild; child; child = child.nextSibling) {
            var into = this.copyNode(child, to);
            if (into) this.copyChildren(child, into);
        }
    };

    // Copies one node of a page part into the element; answers the element its children
    // go into, or null when they are not copied.
    Player.prototype.copyNode = function (node, to) {
        if (node.nodeType === 3 || node.nodeType === 4) {
            to.appendChild(document.createTextNode(node.nodeValue));
            return null;
        }
        if (node.nodeType !== 1) return null;
        var tag = upper(node.nodeName);
        if (DROPPED[tag]) return null;
        if (!ELEMENTS[tag]) return to;
        if (tag === 'A') return to.appendChild(this.link(attribute(node, 'HREF'), ''));
        var element = document.createElement(tag);
        for (var i = 0; i < node.attributes.length; i++) {
            var name = upper(node.attributes[i].name);
            if (!ATTRIBUTES[name]) continue;
            var value = node.attributes[i].value;
            if (name === 'STYLE') value = safeStyle(value);
            if (name !== 'STYLE' || value !== '') element.setAttribute(name.toLowerCase(), value);
        }
        if (tag === 'IMG') {
            var address = pictureAddress(attribute(node, 'SRC'), this.mediaBase);
            if (!address) return null;
            element.setAttribute('src', address);
        }
        return to.appendChild(element);
    };

    // A table of contents can hold every page of the book: it is copied a few milliseconds
    // at a time, so that the page's heading shows at once and the reader keeps answering.
    // The copy ends as soon as the area is drawn again or emptied.
    var SLICE_MS = 8;

    function now() {
        return global.performance ? global.performance.now() : Date.now();
    }

    // Runs the function as a task of its own, after what waits already (painting, the
    // host's calls). Not a timer: a page the browser does not show gets its timers once a
    // second.
    function later(next) {
        if (!global.MessageChannel) {
            global.setTimeout(next, 0);
            return;
        }
        var channel = new global.MessageChannel();
        channel.port1.onmessage = function () { next(); };
        channel.port2.postMessage(null);
    }

    Player.prototype.copyInSlices = function (from, to, area) {
        var self = this;
        var drawing = {};
        area.orvaDrawing = drawing;
        var open = [{next: from.firstChild, to: to}];
        function slice() {
            if (area.orvaDrawing !== drawing) return;
            var end = now() + SLICE_MS;
            for (var count = 1; open.length > 0; count++) {
                if (count % 64 === 0 && now() > end) {
                    later(slice);
                    return;
                }
                var frame = open[open.length - 1];
                var child = frame.next;
                if (!child) {
                    open.pop();
                    continue;
                }
                frame.next = child.nextSibling;
                var into = self.copyNode(child, frame.to);
                if (into) open.push({next: child.firstChild, to: into});
            }
            area.orvaDrawing = null;
        }
        slice();
    };

    Player.prototype.stopDrawing = function (area, empty) {
        area.orvaDrawing = null;
        if (!empty) return;
        area.textContent = '';
        if (area === this.pageArea) document.documentElement.removeAttribute('data-page-id');
    };

    // The page's picture with its hot spots laid over it where the picture's pixels are.
    Player.prototype.picture = function (node, map) {
        var figure = make('figure', 'orva-picture');
        var frame = make('div', 'orva-picture-frame');
        var image = make('img');
        var address = pictureAddress(attribute(node, 'SRC'), this.mediaBase);
        if (address) image.src = address;
        image.alt = node.textContent;
        frame.appendChild(image);
        var self = this;
        var spots = map ? childElements(map, 'AREA') : [];
        image.addEventListener('load', function () {
            spots.forEach(function (area) {
                var bounds = attribute(area, 'BOUNDS').split(',').map(Number);
                if (bounds.length !== 4 || !image.naturalWidth || !image.naturalHeight) return;
                var spot = self.link(attribute(area, 'HREF'), '');
                spot.className = 'orva-hotspot';
                spot.title = area.textContent;
                spot.style.left = (100 * bounds[0] / image.naturalWidth) + '%';
                spot.style.top = (100 * bounds[1] / image.naturalHeight) + '%';
                spot.style.width = (100 * (bounds[2] - bounds[0]) / image.naturalWidth) + '%';
                spot.style.height = (100 * (bounds[3] - bounds[1]) / image.naturalHeight) + '%';
                frame.appendChild(spot);
            });
        });
        figure.appendChild(frame);
        if (node.textContent) figure.appendChild(make('figcaption', '', node.textContent));
        return figure;
    };

    // ---- reading the lesson's files ----

    // Why a lesson file could not be read. A page opened as a file is often refused the
    // files beside it, and the browser does not say so to the page.
    function unreadable(address, detail) {
        if (global.location.protocol === 'file:') {
            return 'The browser could not read the lesson file ' + address + '. Most browsers ' +
                   'will not let a page opened as a file read the files beside it: open the ' +
                   'lesson through a web server.';
        }
        return 'The lesson file ' + address + ' could not be read' + (detail ? ' (' + detail + ')' : '') + '.';
    }

    function read(address, done) {
        var request = new XMLHttpRequest();
        request.open('GET', address);
        request.overrideMimeType('text/xml');
        request.onload = function () {
            var fromFile = request.status === 0 && request.responseText;
            if ((request.status >= 200 && request.status < 300) || fromFile) {
                done(null, request.responseText);
            } else {
                done(unreadable(address, request.status ? request.status + ' ' + request.statusText : ''));
            }
        };
        request.onerror = function () { done(unreadable(address, '')); };
        try {
            request.send();
        } catch (e) {
            done(unreadable(address, ''));
        }
    }

    function start(root, options) {
        var player = new Player(root);
        var texts = {};
        var wanted = options.info ? 2 : 1;
        var failed = false;
        function arrived(key) {
            return function (error, text) {
                if (failed) return;
                if (error) {
                    failed = true;
                    player.say(error);
                    return;
                }
                texts[key] = text;
                if (--wanted > 0) return;
                try {
                    player.showBook(texts.book, texts.info);
                } catch (e) {
                    player.say(e.message);
                }
            };
        }
        read(options.book, arrived('book'));
        if (options.info) read(options.info, arrived('info'));
        return player;
    }

    global.ORVAPlayer = {
        start: start,
        create: function (root) { return new Player(root); }
    };
})(window);
