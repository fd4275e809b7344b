import QtQuick
import Quorvel

// "18+" on adult items; nothing otherwise.
Rectangle {
    property string adultFlag: ""
    property string name: ""
    ContentRating { id: rating }
    visible: rating.isAdult(adultFlag, name)
    width: label.implicitWidth + 8
    height: label.implicitHeight + 2
    radius: 3
    color: "#d32f2f"
    Text { id: label; textFormat: Text.PlainText; anchors.centerIn: parent; text: "18+"; color: "white"; font.pixelSize: 11; font.bold: true }
}
