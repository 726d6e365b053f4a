import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidewren

// The terms of use: the text, the agree button and the privacy policy.
Page {
    id: page
    objectName: "termsView"
    property TermsScreen terms: null
    // False where the terms must be agreed before going on.
    property bool closable: true
    signal close()

    header: PageHeader {
        title: "Terms & Conditions"
        leftText: page.closable ? "\u2039 Back" : ""
        leftAccessibleName: "Back"
        leftName: "termsBack"
        onLeftClicked: page.close()
        BarButton {
            objectName: "termsBarAgree"
            visible: page.terms && page.terms.showCancel
            text: ""
            Accessible.name: "Agree"
            onClicked: page.terms.agreeAction()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        Flickable {
            id: flick
            objectName: "termsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: termsText.implicitHeight
            clip: true
            Label {
                id: termsText
                objectName: "termsText"
                width: flick.width
                text: page.terms ? page.terms.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.textColor
            }
            Component.onCompleted: contentY = 0
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "privacyButton"
                text: "Privacy Policy"
                flat: true
                onClicked: page.terms.openPrivacyPolicy()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "agreeButton"
                text: "Agree"
                highlighted: true
                onClicked: page.terms.agreeAction()
            }
        }
    }
}
